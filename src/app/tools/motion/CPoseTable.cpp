// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPoseTable.h"

#include <QHeaderView>
#include <algorithm>

#include "PoseList.h"
#include "TextPairs.h"

namespace {

using TextPairs::Text;

// Shows the caller's vector of poses as table rows and turns edits, moves and deletions into
// PoseList calls on that same vector. A row number is also the index into the vector, so a change
// of order or count has to be followed by Refill before the next edit. Filling a cell emits the
// same itemChanged signal as a user's edit; m_filling tells the two apart.
constexpr CTextPair kTableName{"Poses", "姿态"};
constexpr CTextPair kHeaders[] = {{"Name", "名称"}, {"Move (ms)", "运动时间(ms)"}, {"Positions", "位置"}};

}  // namespace

// Keeps a reference to poses, not a copy, so the vector must outlive the table. No rows exist
// until Refill is called.
CPoseTable::CPoseTable(std::vector<MotionPose>& poses, QWidget* parent) : QTableWidget(parent), m_poses(poses) {
    setAccessibleName(Text(kTableName));
    setColumnCount(3);
    setHorizontalHeaderLabels({Text(kHeaders[0]), Text(kHeaders[1]), Text(kHeaders[2])});
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    connect(this, &QTableWidget::itemChanged, this, &CPoseTable::Edited);
}

void CPoseTable::Refill() {
    m_filling = true;
    // Read before setRowCount, which can move the current cell when rows go away.
    const int current = currentRow();
    setRowCount(static_cast<int>(m_poses.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const MotionPose& pose = m_poses[static_cast<size_t>(row)];
        QStringList positions;
        for (int position : pose.positions) positions << QString::number(position);
        auto* name = new QTableWidgetItem(QString::fromStdString(pose.name));
        auto* move = new QTableWidgetItem(QString::number(pose.moveMs));
        auto* shown = new QTableWidgetItem(positions.join(QStringLiteral(", ")));
        // Edited has no branch that stores positions, so their cells are closed to editing.
        shown->setFlags(shown->flags() & ~Qt::ItemIsEditable);
        setItem(row, kName, name);
        setItem(row, kMoveMs, move);
        setItem(row, kPositions, shown);
    }
    // Deleting the last of 5 rows gives clamp(4, 0, 3) = 3, the new last row; with nothing
    // selected, -1 becomes 0. An empty table is skipped because clamp needs its upper bound not
    // below its lower one.
    if (rowCount() > 0) setCurrentCell(std::clamp(current, 0, rowCount() - 1), kName);
    m_filling = false;
}

void CPoseTable::MoveSelected(int by) {
    const int row = currentRow();
    if (row < 0) return;
    std::string why;
    const int to = row + by;
    if (to < 0 || to >= rowCount()) return;
    if (!PoseList::Move(m_poses, static_cast<size_t>(row), static_cast<size_t>(to), &why)) {
        if (problem) problem(QString::fromStdString(why));
        return;
    }
    Refill();
    // Refill restores the old row number, which now holds another pose; this makes the selection
    // follow the moved one, so repeated moves carry it along.
    setCurrentCell(to, currentColumn() < 0 ? kName : currentColumn());
}

void CPoseTable::RemoveSelected() {
    const int row = currentRow();
    if (row < 0) return;
    std::string why;
    if (!PoseList::Remove(m_poses, static_cast<size_t>(row), &why) && problem) problem(QString::fromStdString(why));
    Refill();
}

void CPoseTable::Edited(QTableWidgetItem* item) {
    if (m_filling) return;
    const auto index = static_cast<size_t>(item->row());
    std::string why;
    bool done = true;
    if (item->column() == kName) {
        done = PoseList::Rename(m_poses, index, item->text().toStdString(), &why);
    } else if (item->column() == kMoveMs) {
        bool number = false;
        const int ms = item->text().trimmed().toInt(&number);
        // Text that is no int, such as "abc" or a number too large, goes on as -1, so PoseList
        // decides on it and words the reason.
        done = PoseList::SetMoveTime(m_poses, index, number ? ms : -1, &why);
    }
    if (!done && problem) problem(QString::fromStdString(why));
    if (index >= m_poses.size()) return;
    // The cell shows the pose as it is kept (the item is the one being edited: changed in place).
    m_filling = true;
    const MotionPose& pose = m_poses[std::min(index, m_poses.size() - 1)];
    item->setText(item->column() == kName ? QString::fromStdString(pose.name) : QString::number(pose.moveMs));
    m_filling = false;
}
