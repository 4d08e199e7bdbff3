// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "../firmware/UploadSupport.h"
#include "CDPanel.h"
#include "CDVersion.h"
#include "CPanel.h"
#include "CToolPanel.h"
#include "SimShell.h"

// The tasks a user sets going on the bus, each on the main window of a simulated bus with servos
// 1 to 4 at 1000000 baud, for tests of what happens while they run.
namespace BusTasks {

enum class Task { kControlPolling, kSearch, kAllRatesSearch, kCurveDrawing, kSwing, kModeDemo, kUpload, kRecovery, kVersionQuery };

inline const std::vector<std::string> kServos{"1@1000000", "2@1000000", "3@1000000", "4@1000000"};

inline void Click(QWidget* button) { QTest::mouseClick(static_cast<QAbstractButton*>(button), Qt::LeftButton); }

// Opens the port (the upload, the recovery and the search open it themselves) and sets the task going; true
// once it is under way. dir holds the upload's image.
inline bool Begin(SimShell& shell, Task task, const QTemporaryDir& dir) {
    CVornakDlg& dlg = *shell.dlg;
    auto sentAtLeast = [&](size_t count) {
        return SimShell::RunUntil([&] { return shell.Sent().size() >= count; }, 10000);
    };
    if (task != Task::kUpload && task != Task::kRecovery) shell.Press(1010);
    switch (task) {
        case Task::kControlPolling:
            return sentAtLeast(5);
        case Task::kSearch:
        case Task::kAllRatesSearch:
            dlg.Ctl<QCheckBox>(1031)->setChecked(false);
            dlg.Ctl<QRadioButton>(task == Task::kSearch ? 1005 : 1006)->setChecked(true);
            shell.Press(1011);
            return sentAtLeast(20);
        case Task::kCurveDrawing:
        case Task::kSwing: {
            dlg.SwitchPage(CVornakDlg::kCurve);
            auto* page = static_cast<CDPanel*>(dlg.PageWidget(CVornakDlg::kCurve));
            if (task == Task::kCurveDrawing) {
                Click(page->Ctl<QPushButton>(1012));
                return SimShell::RunUntil([&] { return page->Plot()->Series().Size() >= 5; }, 10000);
            }
            CToolPanel* swing = page->ToolPanel(CDPanel::kSwingTab);
            swing->Ctl<QLineEdit>(1015)->setText(QStringLiteral("20"));
            Click(swing->Ctl<QPushButton>(1054));
            return sentAtLeast(10);
        }
        case Task::kModeDemo:
            dlg.SwitchPage(CVornakDlg::kDemo);
            Click(dlg.PageWidget(CVornakDlg::kDemo)->Ctl<QPushButton>(1023));
            return SimShell::RunUntil([&] { return shell.bus->Registers(3).value()[32] != 0; }, 10000);
        case Task::kUpload: {
            dlg.SwitchPage(CVornakDlg::kDownload);
            CDDload* page = UploadSupport::DownloadPage(dlg);
            page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("1"));
            Click(page->Ctl<QAbstractButton>(1041));  // restart into the boot loader
            if (!SimShell::RunUntil([&] { return page->LogText() == "C"; }, 10000)) return false;
            const QString path = dir.filePath(QStringLiteral("image.bin"));
            UploadSupport::WriteFile(path, UploadSupport::Pattern(64 * 128));
            page->Ctl<QLineEdit>(1034)->setText(path);
            Click(page->Ctl<QAbstractButton>(1018));
            auto* bar = page->Ctl<QProgressBar>(1036);
            return SimShell::RunUntil([&] { return bar->value() >= 2; }, 10000);
        }
        case Task::kRecovery: {  // waiting for a servo to be switched off and on
            dlg.SwitchPage(CVornakDlg::kDownload);
            CDDload* page = UploadSupport::DownloadPage(dlg);
            const QString path = dir.filePath(QStringLiteral("image.bin"));
            UploadSupport::WriteFile(path, UploadSupport::Pattern(64 * 128));
            page->Ctl<QLineEdit>(1034)->setText(path);
            Click(page->findChild<QPushButton*>(QStringLiteral("recover")));
            return page->Recovering() && sentAtLeast(3);
        }
        case Task::kVersionQuery: {
            dlg.SwitchPage(CVornakDlg::kVersion);
            auto* page = static_cast<CDVersion*>(dlg.PageWidget(CVornakDlg::kVersion));
            Click(page->Ctl<QAbstractButton>(1021));
            return page->Querying();
        }
    }
    return false;
}

}  // namespace BusTasks
