// SPDX-License-Identifier: GPL-3.0-or-later
#include "CChecklistDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CChecklistDialog::CChecklistDialog(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent), m_row(new QHBoxLayout) {
    setWindowTitle(title);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(m_row);
    layout->addWidget(buttons);
}

int CChecklistDialog::AddList(const QString& name, const std::vector<Item>& items) {
    auto* list = new QListWidget(this);
    list->setAccessibleName(name);
    for (const Item& entry : items) {
        auto* item = new QListWidgetItem(entry.text, list);
        item->setData(Qt::UserRole, entry.value);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (m_lists.empty()) list->setFocus();
    m_row->addWidget(list);
    m_lists.push_back(list);
    return static_cast<int>(m_lists.size()) - 1;
}

std::vector<QVariant> CChecklistDialog::Ticked(int list) const {
    std::vector<QVariant> values;
    const QListWidget* widget = m_lists.at(static_cast<size_t>(list));
    for (int row = 0; row < widget->count(); ++row)
        if (widget->item(row)->checkState() == Qt::Checked)
            values.push_back(widget->item(row)->data(Qt::UserRole));
    return values;
}
