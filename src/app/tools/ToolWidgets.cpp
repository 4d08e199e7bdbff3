// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolWidgets.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace ToolWidgets {

// Builds the small widgets and texts the tool windows have in common. The table and the status
// line come back without a parent, so the caller must put them in a layout or otherwise own them.
// The table starts with no rows.
QTableWidget* ReportTable(const QString& name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setAccessibleName(name);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QLabel* StatusLine(const QString& name) {
    auto* status = new QLabel;
    status->setAccessibleName(name);
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    return status;
}

// The action has window as its parent and goes with it. Its shortcut works only because addAction
// puts it on the window.
void CloseOnKey(QWidget* window) {
    auto* close = new QAction(window);
    close->setShortcut(QKeySequence::Close);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
}

// An empty list gives an empty text.
QString IdList(const std::vector<uint8_t>& ids) {
    QStringList texts;
    for (uint8_t id : ids) texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

}  // namespace ToolWidgets
