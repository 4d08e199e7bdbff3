// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

#include "CVornakDlg.h"
#include "PtyPeer.h"

// The main window with its COM 3 mapped to a pseudo-terminal whose far end the test holds: for
// tests that write the servos' answers themselves and read exactly what the program sent.
struct PtyShell {
    PtyShell() {
        dlg.Command().SetPortMap(peer.Map());
        dlg.Ctl<QLineEdit>(1007)->setText(QString::number(PtyPeer::kPort));
        dlg.show();
    }
    void Press(int id) { QTest::mouseClick(dlg.Ctl<QAbstractButton>(id), Qt::LeftButton); }
    void ClickRow(int row) {
        auto* table = dlg.Ctl<QTableWidget>(1008);
        QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    PtyPeer peer;
    CVornakDlg dlg;
};
