// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <cstdlib>

#include "CPage.h"
#include "CServoListCtrl.h"
#include "CVornakDlg.h"
#include "SearchDriving.h"
#include "SimShell.h"
#include "SimTable.h"

namespace {

using namespace search_driving;

int Count(CVornakDlg& dlg, const QString& line) {
    return static_cast<int>(dlg.Ctl<QListWidget>(1021)->findItems(line, Qt::MatchStartsWith).size());
}

size_t Pings(SimShell& shell) {
    auto sent = shell.Sent();
    return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [](const std::string& text) {
        return text.find("PING") != std::string::npos;
    }));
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
        QCOMPARE(dlg.ServoList().SelectedId(), uint8_t(1));
        QCOMPARE(dlg.Command().Receiver(), dlg.PageWidget(CVornakDlg::kControl)->Receiver());
    }

    void FixedRateListsEveryServoAtThatRate() {
        SimShell shell({"1@1000000", "7@1000000", "200@1000000", "5@115200"});
        StartSearch(shell, false, false);
        QVERIFY(SimShell::RunUntil([&] { return Finished(*shell.dlg); }, 8000));
        QCOMPARE(ListOf(*shell.dlg), (Listed{{1, 1000000}, {7, 1000000}, {200, 1000000}}));
    }

    // An adapter that hears its own transmission: the echoed pings are not answers, and the
    // Control page reads the servo found as usual.
    void EchoingBusListsOnlyTheServosAndReadsThem() {
        SimShell shell({"1@1000000:pos=700", "7@1000000"});
        shell.bus->SetEcho(true);
        // The simulated adapter echoes from a thread of its own, which a loaded machine may hold
        // up for longer than a real adapter's latency.
        shell.dlg->Command().SetEchoAllowance(std::chrono::seconds(2));
        StartSearch(shell, false, false);
        QVERIFY(SimShell::RunUntil([&] { return Finished(*shell.dlg); }, 8000));
        QCOMPARE(ListOf(*shell.dlg), (Listed{{1, 1000000}, {7, 1000000}}));
        QCOMPARE(shell.dlg->Command().Echo(), CEchoFilter::Line::kEchoes);
        shell.Press(1011);  // back to the pages, servo 1 selected
        auto* control = shell.dlg->PageWidget(CVornakDlg::kControl);
        auto* position = control->Ctl<QLabel>(1080);  // about 700: an idle servo drifts a little
        QTRY_VERIFY2(!position->text().isEmpty() && std::abs(position->text().toInt() - 700) < 50,
                     qPrintable(position->text()));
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

    // A technician searches again and again in one run, with Stop in between (also in the middle
    // of a search): every search pings and lists what answers at its own rates.
    void SearchesInARowInOneRun() {
        SimShell shell({"1@1000000", "5@115200", "7@57600"});
        auto& dlg = *shell.dlg;
        StartSearch(shell, true, false);
        QVERIFY(SimShell::RunUntil([&] { return Finished(dlg); }, 3000));
        QTRY_COMPARE_WITH_TIMEOUT(ListOf(dlg), (Listed{{1, 1000000}}), 2000);
        shell.Press(1011);

        StartSearch(shell, false, true);
        QVERIFY(SimShell::RunUntil([&] { return Finished(dlg); }, 60000));
        QCOMPARE(ListOf(dlg), (Listed{{1, 1000000}, {5, 115200}, {7, 57600}}));
        QCOMPARE(Count(dlg, "Pinging ID:253 servo..."), 6);
        QVERIFY(dlg.Command().IsOpen());
        QCOMPARE(dlg.Command().BaudRate(), 57600u);
        shell.Press(1011);

        dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("115200"));
        StartSearch(shell, false, false);
        QVERIFY(SimShell::RunUntil([&] { return Finished(dlg); }, 8000));
        QCOMPARE(ListOf(dlg), (Listed{{5, 115200}}));
        shell.Press(1011);

        // Stop in the ID loop, and search again at once while the stopped thread still waits.
        dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("1000000"));
        StartSearch(shell, false, false);
        QVERIFY(SimShell::RunUntil([&] { return Count(dlg, "Pinging ID:60 servo...") > 0; }, 3000));
        shell.Press(1011);
        shell.Press(1011);
        QVERIFY(SimShell::RunUntil([&] { return Finished(dlg); }, 8000));
        QCOMPARE(ListOf(dlg), (Listed{{1, 1000000}}));
        QCOMPARE(Count(dlg, "Scan finished"), 1);
        QCOMPARE(Count(dlg, "Pinging ID:0 servo..."), 1);
    }

    // A new search begins while the stopped all-rates thread is still in its passes or its
    // closing steps (which reopen the port and write "Scan finished"): none of the old thread's
    // steps may act on the new search.
    void ANewSearchIsNotTouchedByTheStoppedAllRatesSearch() {
        SimShell shell({"1@1000000", "5@115200"});
        auto& dlg = *shell.dlg;
        StartSearch(shell, true, true);
        QVERIFY(SimShell::RunUntil([&] { return Count(dlg, "Current buadrate:500000") > 0; }, 5000));
        shell.Press(1011);
        dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("115200"));
        StartSearch(shell, false, false);
        QVERIFY(SimShell::RunUntil([&] { return Finished(dlg); }, 8000));
        SimShell::Run(2500);  // longer than the old thread's closing steps would take
        QCOMPARE(ListOf(dlg), (Listed{{5, 115200}}));
        QCOMPARE(Count(dlg, "Scan finished"), 1);
        QCOMPARE(Count(dlg, "Current buadrate"), 0);
        QCOMPARE(Count(dlg, "Current Com:3, baudrate:115200"), 1);
        QVERIFY(dlg.Command().IsOpen());
        QCOMPARE(dlg.Command().BaudRate(), 115200u);
        QCOMPARE(dlg.Ctl<QComboBox>(1036)->currentText(), QStringLiteral("115200"));
        QCOMPARE(dlg.Ctl<QPushButton>(1010)->text(), QStringLiteral("Close"));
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

    // The high IDs answer late in each rate's ID loop, during the pause before the port closes:
    // each is listed with the rate of the session it answered in, not the next rate's.
    void AllRatesListsHighIdsAtTheRateTheyAnsweredAt() {
        SimShell shell({"3@1000000", "230@500000", "250@115200", "253@57600"});
        StartSearch(shell, false, true);
        QVERIFY(SimShell::RunUntil([&] { return Finished(*shell.dlg); }, 90000));
        QCOMPARE(ListOf(*shell.dlg), (Listed{{3, 1000000}, {230, 500000}, {250, 115200}, {253, 57600}}));
        QCOMPARE(shell.dlg->Command().BaudRate(), 57600u);
    }

    // The quick scan fills the same list, one entry per servo, in the order of the rates; it
    // tells a duplicate ID, reopens the port at the last servo's rate and ends by itself.
    void QuickScanListsEveryServoOnceAndEndsByItself() {
        SimShell shell({"1@1000000", "7@1000000", "7@1000000", "253@1000000", "5@115200", "6@57600"});
        auto& dlg = *shell.dlg;
        auto* table = dlg.Ctl<QTableWidget>(1008);
        QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(table->actions().value(0)->text(), QStringLiteral("Quick scan (all rates)"));
        QuickScan(shell);
        QCOMPARE(dlg.Ctl<QPushButton>(1011)->text(), QStringLiteral("Stop"));
        QVERIFY(!table->actions().value(0)->isEnabled());
        QVERIFY(SimShell::RunUntil([&] { return SearchEnded(dlg); }, 30000));
        QCOMPARE(ListOf(dlg), (Listed{{1, 1000000}, {7, 1000000}, {253, 1000000}, {5, 115200}, {6, 57600}}));
        QCOMPARE(Count(dlg, "ID 7 at 1000000 baud: duplicate ID"), 1);
        QCOMPARE(Count(dlg, "Quick scan at"), 6);
        QCOMPARE(Count(dlg, "No answer to a broadcast ping at 500000 baud"), 1);
        QVERIFY(dlg.Command().IsOpen());
        QCOMPARE(dlg.Command().BaudRate(), 57600u);
        QVERIFY(dlg.PageWidget(CVornakDlg::kControl)->isVisible());
        QVERIFY(table->actions().value(0)->isEnabled());
        QCOMPARE(dlg.Command().Receiver(), dlg.PageWidget(CVornakDlg::kControl)->Receiver());
    }

    // Stop in the middle of a quick scan: no ping after the one being written, then the port
    // reopens as after a search. A second quick scan and a paced search after it find the same.
    void QuickScanStoppedThenRunAgainAndSearched() {
        SimShell shell({"1@1000000", "200@1000000", "5@115200"});
        auto& dlg = *shell.dlg;
        QuickScan(shell);
        QVERIFY(SimShell::RunUntil([&] { return Pings(shell) > 100; }, 10000));
        shell.Press(1011);
        const size_t atStop = Pings(shell);
        SimShell::Run(1000);
        QVERIFY2(Pings(shell) <= atStop + 1, qPrintable(QString::number(Pings(shell) - atStop)));
        QVERIFY(SearchEnded(dlg));
        QVERIFY(dlg.Command().IsOpen());

        shell.Press(1017);
        QuickScan(shell);
        QVERIFY(SimShell::RunUntil([&] { return SearchEnded(dlg); }, 30000));
        QCOMPARE(ListOf(dlg), (Listed{{1, 1000000}, {200, 1000000}, {5, 115200}}));

        shell.Press(1017);
        StartSearch(shell, false, true);
        QVERIFY(SimShell::RunUntil([&] { return Finished(dlg); }, 60000));
        QCOMPARE(ListOf(dlg), (Listed{{1, 1000000}, {200, 1000000}, {5, 115200}}));
    }

    // The window closed while a quick scan waits for answers: it ends at once, nothing hangs.
    void WindowClosedDuringAQuickScan() {
        SimShell shell({"1@1000000"});
        QuickScan(shell);
        QVERIFY(SimShell::RunUntil([&] { return Pings(shell) > 20; }, 10000));
        shell.dlg.reset();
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

    // A search started while the mode demo drives servos at 57600 baud: the demo's stop reaches
    // them at their rate (centred, motors stopped) before the search reopens the port at its own.
    // Stopped at once, while the demo's stop is still on its way, the search never begins.
    void StartedWhileTheModeDemoRunsStopsItsServosFirst() {
        SimShell shell({"1@57600", "2@57600", "3@57600", "4@57600"});
        shell.dlg->Ctl<QComboBox>(1036)->setEditText(QStringLiteral("57600"));
        shell.Press(1010);
        shell.dlg->SwitchPage(CVornakDlg::kDemo);
        CPage* demo = shell.dlg->PageWidget(CVornakDlg::kDemo);
        auto startDemo = [&] {
            QTest::mouseClick(demo->Ctl<QPushButton>(1023), Qt::LeftButton);
            return SimShell::RunUntil([&] { return shell.bus->Registers(3).value()[32] != 0; }, 5000);
        };
        QVERIFY(startDemo());
        StartSearch(shell, false, true);
        shell.Press(1011);
        SimShell::Run(500);
        QCOMPARE(Pings(shell), size_t{0});
        QVERIFY(SearchEnded(*shell.dlg));
        QVERIFY(demo->isVisible());
        QCOMPARE(shell.dlg->Command().BaudRate(), 57600u);

        QVERIFY(startDemo());
        StartSearch(shell, false, true);
        QVERIFY(SimShell::RunUntil([&] { return Count(*shell.dlg, "Current buadrate:500000") > 0; }, 20000));
        for (uint8_t motor : {3, 4}) QCOMPARE(SimTable::Get16(shell.bus->Registers(motor).value(), 32), 0);
        for (uint8_t servo : {1, 2}) QCOMPARE(SimTable::Get16(shell.bus->Registers(servo).value(), 30), 512);
        shell.Press(1011);
    }
};

QTEST_MAIN(SearchTest)
#include "SearchTest.moc"
