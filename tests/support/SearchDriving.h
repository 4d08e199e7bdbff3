// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <utility>
#include <vector>

#include "CVornakDlg.h"
#include "SimShell.h"

// The searches driven as a user drives them, and what the servo list shows.
namespace search_driving {

using Listed = std::vector<std::pair<int, int>>;  // ID, baud

inline Listed ListOf(CVornakDlg& dlg) {
    Listed listed;
    auto* table = dlg.Ctl<QTableWidget>(1008);
    for (int row = 0; row < table->rowCount(); ++row)
        listed.emplace_back(table->item(row, 0)->text().toInt(), table->item(row, 1)->text().toInt());
    return listed;
}

// The search's progress list ends with its last line.
inline bool Finished(CVornakDlg& dlg) {
    auto* progress = dlg.Ctl<QListWidget>(1021);
    return progress->count() > 0 && progress->item(progress->count() - 1)->text() == "Scan finished";
}

inline bool SearchEnded(CVornakDlg& dlg) { return dlg.Ctl<QPushButton>(1011)->text() == QStringLiteral("Search"); }

inline void StartSearch(SimShell& shell, bool singleNode, bool allRates) {
    shell.dlg->Ctl<QCheckBox>(1031)->setChecked(singleNode);
    shell.dlg->Ctl<QRadioButton>(allRates ? 1006 : 1005)->setChecked(true);
    shell.Press(1011);
}

// "Quick scan (all rates)" from the servo list's context menu, by its key.
inline void QuickScan(SimShell& shell) {
    shell.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.dlg.get()));
    shell.dlg->Ctl<QTableWidget>(1008)->setFocus();
    QTest::keyClick(shell.dlg.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
}

}  // namespace search_driving
