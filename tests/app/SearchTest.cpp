#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "CPage.h"
#include "CServoListCtrl.h"
#include "CVornakDlg.h"
#include "SimShell.h"

namespace {

using Listed = std::vector<std::pair<int, int>>;  // ID, baud

Listed ListOf(CVornakDlg& dlg) {
    Listed listed;
    auto* table = dlg.Ctl<QTableWidget>(1008);
    for (int row = 0; row < table->rowCount(); ++row)
        listed.emplace_back(table->item(row, 0)->text().toInt(), table->item(row, 1)->text().toInt());
    return listed;
}

bool Finished(CVornakDlg& dlg) {
    auto* progress = dlg.Ctl<QListWidget>(1021);
    return progress->count() > 0 && progress->item(progress->count() - 1)->text() == "Scan finished";
}

void StartSearch(SimShell& shell, bool singleNode, bool allRates) {
    shell.dlg->Ctl<QCheckBox>(1031)->setChecked(singleNode);
    shell.dlg->Ctl<QRadioButton>(allRates ? 1006 : 1005)->setChecked(true);
    shell.Press(1011);
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT
private slots:
    void SingleNodeFindsTheOneServo() {
        SimShell shell({"1@1000000"});
        auto& dlg = *shell.dlg;
        StartSearch(shell, true, false);
        QVERIFY(dlg.Ctl<QListWidget>(1021)->isVisible());
        QVERIFY(!dlg.PageWidget(CVornakDlg::kControl)->isVisible());
        QCOMPARE(dlg.Ctl<QPushButton>(1011)->text(), QStringLiteral("Stop"));
        QVERIFY(SimShell::RunUntil([&] { return Finished(dlg); }, 2000));
        QTRY_COMPARE_WITH_TIMEOUT(ListOf(dlg), (Listed{{1, 1000000}}), 2000);
        QCOMPARE(dlg.Ctl<QLabel>(1019)->text(), QStringLiteral("Found:1 devices"));
        auto sent = shell.Sent();
        QVERIFY(std::find(sent.begin(), sent.end(), "→ 254 PING") != sent.end());

        shell.Press(1011);  // back to the pages, the first entry selected
        QVERIFY(dlg.PageWidget(CVornakDlg::kControl)->isVisible());
        QVERIFY(!dlg.Ctl<QListWidget>(1021)->isVisible());
        QCOMPARE(dlg.SelectedServoId(), uint8_t(1));
        QCOMPARE(dlg.Command().Receiver(), dlg.PageWidget(CVornakDlg::kControl)->Receiver());
    }

    void FixedRateListsEveryServoAtThatRate() {
        SimShell shell({"1@1000000", "7@1000000", "200@1000000", "5@115200"});
        StartSearch(shell, false, false);
        QVERIFY(SimShell::RunUntil([&] { return Finished(*shell.dlg); }, 8000));
        QCOMPARE(ListOf(*shell.dlg), (Listed{{1, 1000000}, {7, 1000000}, {200, 1000000}}));
    }

    // Pings to IDs 0 to 49 are queued at once and leave at one per 10 ms: the answer of servo 45
    // arrives after the press and is not listed.
    void StopDuringTheIdLoopListsNothingAfterwards() {
        SimShell shell({"45@1000000"});
        StartSearch(shell, false, false);
        auto* progress = shell.dlg->Ctl<QListWidget>(1021);
        QVERIFY(SimShell::RunUntil([&] { return !progress->findItems("Pinging ID:47 servo...", Qt::MatchExactly).isEmpty(); }, 3000));
        QVERIFY(shell.Sent().size() < 40);  // ping 45 has not gone out yet
        shell.Press(1011);
        SimShell::Run(1500);
        auto sent = shell.Sent();
        QVERIFY(std::find(sent.begin(), sent.end(), "→ 45 PING") != sent.end());
        QVERIFY(ListOf(*shell.dlg).empty());
    }

    void AllRatesEndsAtTheRateOfTheLastServoFound() {
        SimShell shell({"5@115200", "6@57600"});
        StartSearch(shell, true, true);
        QVERIFY(SimShell::RunUntil([&] { return Finished(*shell.dlg); }, 60000));
        QCOMPARE(ListOf(*shell.dlg), (Listed{{5, 115200}, {6, 57600}}));
        QVERIFY(shell.dlg->Command().IsOpen());
        QCOMPARE(shell.dlg->Command().BaudRate(), 57600u);
        QCOMPARE(shell.dlg->Ctl<QComboBox>(1036)->currentText(), QStringLiteral("57600"));
        QCOMPARE(shell.dlg->Ctl<QPushButton>(1010)->text(), QStringLiteral("Close"));
    }

    void AllRatesThatFindsNothingEndsAt1000000() {
        SimShell shell({});
        StartSearch(shell, false, true);
        QVERIFY(SimShell::RunUntil([&] { return Finished(*shell.dlg); }, 60000));
        QVERIFY(ListOf(*shell.dlg).empty());
        QVERIFY(shell.dlg->Command().IsOpen());
        QCOMPARE(shell.dlg->Command().BaudRate(), 1000000u);
        QCOMPARE(shell.dlg->Ctl<QComboBox>(1036)->currentText(), QStringLiteral("1000000"));
    }
};

QTEST_MAIN(SearchTest)
#include "SearchTest.moc"
