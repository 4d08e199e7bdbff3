// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "BusTasks.h"
#include "ModalCatcher.h"

namespace {

using BusTasks::Task;

// The task's own end after the loss.
bool EndsItsOwnWay(SimShell& shell, Task task) {
    CVornakDlg& dlg = *shell.dlg;
    switch (task) {
        case Task::kAllRatesSearch:
            // The next rate's reopen fails and the search thread ends; Stop returns to the pages.
            if (!SimShell::RunUntil([&] { return !dlg.Searching(); }, 30000)) return false;
            shell.Press(1011);
            return TextPairs::Matches(dlg.Ctl<QPushButton>(1011)->text(), TextPairs::kSearch) &&
                   dlg.PageWidget(CVornakDlg::kControl)->isVisible();
        case Task::kUpload: {
            CDDload* page = UploadSupport::DownloadPage(dlg);
            return SimShell::RunUntil([&] { return !page->Uploading(); }, 30000) &&
                   UploadSupport::ReportsFailure(page->LogText());
        }
        default:
            return true;
    }
}

}  // namespace

class PortLossTest : public QObject {
    Q_OBJECT
private slots:
    // The device goes away while the port works: the program closes the port, shows it closed
    // and says why (message and the port button's tool tip), the task at work ends its own way,
    // and the port opens again once the device is back.
    void LostPortIsShownClosedAndOpensAgain_data() {
        QTest::addColumn<Task>("task");
        QTest::newRow("Control page polling") << Task::kControlPolling;
        QTest::newRow("search of all rates") << Task::kAllRatesSearch;
        QTest::newRow("Curve page drawing") << Task::kCurveDrawing;
        QTest::newRow("firmware upload") << Task::kUpload;
    }
    void LostPortIsShownClosedAndOpensAgain() {
        QFETCH(Task, task);
        SimShell shell({"1@1000000"});
        CVornakDlg& dlg = *shell.dlg;
        QTemporaryDir dir;
        QVERIFY(BusTasks::Begin(shell, task, dir));
        ModalCatcher catcher;
        shell.PullOut();

        const QString lost = QStringLiteral("The serial port was lost: ");
        QVERIFY(SimShell::RunUntil([&] { return !catcher.Texts().filter(lost).isEmpty(); }, 10000));
        QVERIFY(!dlg.Command().IsOpen());
        auto* button = dlg.Ctl<QPushButton>(1010);
        QVERIFY(button->toolTip().startsWith(lost));
        QVERIFY2(button->toolTip().contains(QStringLiteral("COM3: the device hung up")), qPrintable(button->toolTip()));
        QCOMPARE(dlg.Ctl<QLabel>(1032)->accessibleDescription(), QStringLiteral("closed"));
        QVERIFY(EndsItsOwnWay(shell, task));
        QVERIFY(!dlg.Command().IsOpen());
        QCOMPARE(button->text(), QStringLiteral("Open"));
        QCOMPARE(catcher.Texts().filter(lost).size(), qsizetype(1));

        // Back again: the port opens, and only the new session's bytes come in.
        QVERIFY(shell.PlugBackIn());
        dlg.SwitchPage(CVornakDlg::kControl);
        shell.Press(1010);
        QVERIFY(dlg.Command().IsOpen());
        QCOMPARE(button->text(), QStringLiteral("Close"));
        QVERIFY(button->toolTip().isEmpty());
        QVERIFY(SimShell::RunUntil([&] { return shell.Sent().size() >= 3; }, 5000));  // the poll again
    }
};

QTEST_MAIN(PortLossTest)
#include "PortLossTest.moc"
