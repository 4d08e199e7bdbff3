// SPDX-License-Identifier: GPL-3.0-or-later
#include "CServoListCtrl.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>

#include "CPortOwner.h"
#include "TextPairs.h"

// Keeps the list of found servos, one row each with ID and baud rate, and the text that counts
// them. The table's cells are the only storage: the getters parse the numbers back from the cell
// text, and the setters rewrite it. Rows are appended by Add in the order of finding, which
// LastBaud relies on. When the selected servo is given a new rate, RerateSelected updates its row
// and has the port owner follow.
CServoListCtrl::CServoListCtrl(QTableWidget* table, QLabel* countText, CPortOwner& port)
    : QObject(table), m_table(table), m_countText(countText), m_port(port), m_viewport(table->viewport()) {
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Baud")});
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setColumnWidth(0, 80);
    m_table->setColumnWidth(1, 100);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette red = m_table->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    // Selected text has a palette colour of its own, so both are set to keep the numbers red in a
    // selected row.
    red.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
    red.setColor(QPalette::Highlight, QColor(205, 225, 250));
    red.setColor(QPalette::Inactive, QPalette::Highlight, QColor(205, 225, 250));  // always shown
    m_table->setPalette(red);
    // Mouse events of an item view arrive at its viewport, so a filter on the table itself would
    // miss the releases.
    m_viewport->installEventFilter(this);
}

bool CServoListCtrl::eventFilter(QObject* watched, QEvent* event) {
    // The selection changes on press; the list reacts once the click is complete.
    if (watched == m_viewport && event->type() == QEvent::MouseButtonRelease)
        emit Clicked();
    return QObject::eventFilter(watched, event);
}

void CServoListCtrl::Add(int id, int baud) {
    int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(QString::number(id)));
    m_table->setItem(row, 1, new QTableWidgetItem(QString::number(baud)));
    // Counted after the row is inserted, so the text includes the new servo. Equal IDs are not
    // merged here.
    m_countText->setText(TextPairs::Text(TextPairs::kFoundCount).arg(Count()));
}

void CServoListCtrl::Clear() {
    m_table->setRowCount(0);
    m_countText->setText(TextPairs::Text(TextPairs::kFoundNone));
}

int CServoListCtrl::Count() const { return m_table->rowCount(); }

int CServoListCtrl::SelectedRow() const {
    const auto rows = m_table->selectionModel()->selectedRows();
    // Picks the topmost selected row whatever order Qt returns them in, and -1 when none is
    // selected.
    int first = -1;
    for (const auto& index : rows)
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

bool CServoListCtrl::HasSelection() const { return SelectedRow() >= 0; }

std::optional<uint8_t> CServoListCtrl::Selected() const {
    // Tells no selection apart from a servo with ID 0, which SelectedId alone cannot, as it
    // returns 0 for both.
    return HasSelection() ? std::optional<uint8_t>(SelectedId()) : std::nullopt;
}

uint8_t CServoListCtrl::SelectedId() const {
    int row = SelectedRow();
    return row < 0 ? 0 : static_cast<uint8_t>(m_table->item(row, 0)->text().toInt());
}

int CServoListCtrl::SelectedBaud() const {
    int row = SelectedRow();
    return row < 0 ? 0 : m_table->item(row, 1)->text().toInt();
}

bool CServoListCtrl::Contains(int id) const {
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, 0)->text().toInt() == id) return true;
    return false;
}

void CServoListCtrl::SetSelectedId(int id) {
    if (int row = SelectedRow(); row >= 0) m_table->item(row, 0)->setText(QString::number(id));
}

void CServoListCtrl::SetSelectedBaud(int baud) {
    if (int row = SelectedRow(); row >= 0) m_table->item(row, 1)->setText(QString::number(baud));
}

std::vector<uint8_t> CServoListCtrl::Ids() const {
    std::vector<uint8_t> ids;
    for (const auto& [id, rate] : Entries()) ids.push_back(id);
    return ids;
}

bool CServoListCtrl::RenameSelected(uint8_t id) {
    // The selected row is searched too, so its own current ID is refused like any other ID in the
    // list.
    if (Contains(id)) {
        QWidget* window = m_table->window();
        QMessageBox::warning(window, window->windowTitle(), QStringLiteral("The device of this ID exists"));
        return false;
    }
    SetSelectedId(id);
    return true;
}

void CServoListCtrl::RerateSelected(int rate) {
    SetSelectedBaud(rate);
    // Returns at once. The port is reopened later from timers, and the row already shows the new
    // rate by then.
    m_port.FollowServoTo(rate);
}

void CServoListCtrl::SelectedMoved(uint8_t id, int rate) {
    SetSelectedBaud(rate);
    // The rate is updated even when the ID is unchanged, but the signal goes out only for a new
    // ID, after the row shows it, so a listener reads the new values.
    if (SelectedId() == id) return;
    SetSelectedId(id);
    emit SelectedServoMoved();
}

std::vector<std::pair<uint8_t, int>> CServoListCtrl::Entries() const {
    std::vector<std::pair<uint8_t, int>> entries;
    for (int row = 0; row < m_table->rowCount(); ++row)
        entries.emplace_back(static_cast<uint8_t>(m_table->item(row, 0)->text().toInt()),
                             m_table->item(row, 1)->text().toInt());
    return entries;
}

int CServoListCtrl::LastBaud() const {
    int rows = m_table->rowCount();
    // The last row is the servo added last. An empty list gives 0.
    return rows == 0 ? 0 : m_table->item(rows - 1, 1)->text().toInt();
}

void CServoListCtrl::SelectFirst() {
    // Selecting from code does not emit Clicked, which comes from a mouse release only, so a
    // caller that needs the reaction must start it itself.
    if (Count() > 0) m_table->selectRow(0);
}
