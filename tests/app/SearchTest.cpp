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

int Count(CVornakDlg& dlg, const QString& line) {
    return static_cast<int>(dlg.Ctl<QListWidget>(1021)->findItems(line, Qt::MatchStartsWith).size());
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

    // An adapter that hears its own transmission: the echoed pings are not answers, and the
    // Control page reads the servo found as usual.
    void EchoingBusListsOnlyTheServosAndReadsThem() {
        SimShell shell({"1@1000000:pos=700", "7@1000000"});
        shell.bus->SetEcho(true);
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
