// SPDX-License-Identifier: GPL-3.0-or-later
#include "CBoxTable.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "BoxText.h"

namespace {

// Keeps an ordered list of closure pairs, one pair per binding: one closure copies a control into
// a field, the other copies the field back. The binding methods build the pairs and pass them to
// Add, which returns the table so that calls can be chained. The closures hold the control's
// pointer and a reference to the field, so both must still exist whenever Read or Refresh runs.
// Number boxes fail through Refuse, whose false result ends Read.
bool Refuse(QLineEdit* box, const QString& message, bool loud) {
    if (loud) {
        QMessageBox::warning(box->window(), box->window()->windowTitle(), message);
        // The warning is modal, so the focus moves only after the user has closed it.
        box->setFocus();
    }
    return false;
}

}  // namespace

CBoxTable& CBoxTable::Add(std::function<bool(bool loud)> read, std::function<void()> refresh) {
    m_boxes.push_back({std::move(read), std::move(refresh)});
    return *this;
}

CBoxTable& CBoxTable::Int(QLineEdit* box, int& field) {
    return Add(
        [box, &field](bool loud) {
            const auto value = BoxText::Int(box->text());
            if (!value) return Refuse(box, QStringLiteral("请输入一个整数。"), loud);
            field = *value;
            return true;
        },
        [box, &field] { box->setText(QString::number(field)); });
}

CBoxTable& CBoxTable::Byte(QLineEdit* box, uint8_t& field) {
    return Add(
        [box, &field](bool loud) {
            const auto value = BoxText::Byte(box->text());
            if (!value) return Refuse(box, QStringLiteral("请输入一个在 0 和 255 之间的整数。"), loud);
            field = *value;
            return true;
        },
        [box, &field] { box->setText(QString::number(field)); });
}

CBoxTable& CBoxTable::Text(QLineEdit* box, QString& field) {
    return Add(
        [box, &field](bool) {
            field = box->text();
            return true;
        },
        [box, &field] { box->setText(field); });
}

CBoxTable& CBoxTable::Text(QPlainTextEdit* box, QString& field) {
    return Add(
        [box, &field](bool) {
            field = box->toPlainText();
            return true;
        },
        [box, &field] { box->setPlainText(field); });
}

// Any nonzero field ticks the box, but reading stores 1: a field of 5 becomes 1 after a Refresh
// and a Read.
CBoxTable& CBoxTable::Check(QAbstractButton* box, int& field) {
    return Add(
        [box, &field](bool) {
            field = box->isChecked() ? 1 : 0;
            return true;
        },
        [box, &field] { box->setChecked(field != 0); });
}

CBoxTable& CBoxTable::Radio(std::initializer_list<QAbstractButton*> group, int& field) {
    // The initializer list's array is gone after the call, so the closures capture a vector copy
    // of the pointers.
    std::vector<QAbstractButton*> buttons(group);
    return Add(
        [buttons, &field](bool) {
            // Starting from -1 clears an old index when nothing is selected; with the third button
            // checked, the loop leaves 2.
            field = -1;
            for (size_t i = 0; i < buttons.size(); ++i)
                if (buttons[i]->isChecked()) field = static_cast<int>(i);
            return true;
        },
        [buttons, &field] {
            if (field >= 0 && field < static_cast<int>(buttons.size())) buttons[field]->setChecked(true);
        });
}

bool CBoxTable::Read(bool loud) const {
    // Reading is not all or nothing: if the third of four boxes refuses, the first two fields
    // already hold their new values.
    for (const Box& box : m_boxes)
        if (!box.read(loud)) return false;
    return true;
}

void CBoxTable::Refresh() const {
    for (const Box& box : m_boxes) box.refresh();
}
