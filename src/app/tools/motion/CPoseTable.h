// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableWidget>
#include <functional>
#include <vector>

#include "Motion.h"

// The motion window's list of poses: one row a pose with its name and move time (both edited in
// place) and its positions, and the keys that reorder and delete. Every edit goes through
// PoseList; a refused one is undone in the table and its reason goes to problem.
//
// UI thread.
class CPoseTable : public QTableWidget {
public:
    enum Column { kName, kMoveMs, kPositions };

    explicit CPoseTable(std::vector<MotionPose>& poses, QWidget* parent = nullptr);

    // Shows the poses as they are now (after a capture, an open, a mapping).
    void Refill();
    // The selected pose one up or down, or deleted.
    void MoveSelected(int by);
    void RemoveSelected();

    std::function<void(const QString&)> problem;

private:
    void Edited(QTableWidgetItem* item);

    std::vector<MotionPose>& m_poses;
    bool m_filling = false;
};
