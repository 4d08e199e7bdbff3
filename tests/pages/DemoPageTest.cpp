// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CDDemo.h"
#include "CVornakDlg.h"
#include "ModalCatcher.h"
#include "ServoPacket.h"
#include "SimShell.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kModeWrites{"→ 1 WRITE 6 0 0 255 3", "→ 2 WRITE 6 0 0 255 3", "→ 3 WRITE 6 0 0 0 0",
                        "→ 4 WRITE 6 0 0 0 0"};
const Lines kModeStop{"→ 1 WRITE 30 0 2 0 2", "→ 2 WRITE 30 0 2 0 2", "→ 3 WRITE 32 0 0", "→ 4 WRITE 32 0 0"};
const std::string kAction = "→ 254 ACTION";
const std::string kPoll = "→ 1 READ 36 2";

// The Demo page shown on a simulated bus with the port open; the wire is clear.
struct DemoBus {
    explicit DemoBus(const std::vector<std::string>& servos = {"1@1000000", "2@1000000", "3@1000000", "4@1000000"})
        : shell(servos), page(static_cast<CDDemo*>(shell.dlg->PageWidget(CVornakDlg::kDemo))) {
        shell.dlg->SwitchPage(CVornakDlg::kDemo);
        shell.Press(1010);
        shell.bus->Trace().Clear();
    }
    void Set(int id, const QString& text) const { page->Ctl<QLineEdit>(id)->setText(text); }
    void Press(int id) const { QTest::mouseClick(page->Ctl<QAbstractButton>(id), Qt::LeftButton); }
    QString ButtonText(int id) const { return page->Ctl<QAbstractButton>(id)->text(); }
    Lines Sent() const { return shell.Sent(); }
    int Count(const std::string& line) const {
        const Lines sent = Sent();
        return static_cast<int>(std::count(sent.begin(), sent.end(), line));
    }
    bool WaitForCount(const std::string& line, int count) const {
        return SimShell::RunUntil([&] { return Count(line) >= count; }, 10000);
    }
    bool EndsWith(const Lines& tail) const {
        const Lines sent = Sent();
        return sent.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), sent.rbegin());
    }
    // Presses Stop and waits for the mode demo's stop packets on the wire.
    bool StopModeDemo() const {
        Press(1023);
        return SimShell::RunUntil([&] { return EndsWith(kModeStop); }, 10000);
    }
    void Reply(uint8_t id, uint16_t position) const {
        for (uint8_t b : ServoPacket::Build(id, 0, {uint8_t(position & 0xFF), uint8_t(position >> 8)}))
            page->OnServoByte(b);
    }

    SimShell shell;
    CDDemo* page;
};

// What a mode demo puts on the wire: its steps alternate between phase A (goal position 2, high
// speed) and phase B (goal position 1, low speed reversed), and the phase carries on from run to run.
struct ModeSteps {
    std::string goalA = "100 2 0 2";  // 612 at speed 512
    std::string goalB = "156 1 0 2";  // 412
    std::string speedA = "200 0";
    std::string speedB = "100 4";
    bool phaseB = false;

    void Append(Lines& lines, int steps) {
        for (int i = 0; i < steps; ++i, phaseB = !phaseB) {
            const std::string& goal = phaseB ? goalB : goalA;
            const std::string& speed = phaseB ? speedB : speedA;
            for (const char* servo : {"1", "2"}) lines.push_back("→ " + std::string(servo) + " WRITE 30 " + goal);
            for (const char* motor : {"3", "4"}) lines.push_back("→ " + std::string(motor) + " WRITE 32 " + speed);
            lines.push_back(kAction);
        }
    }
};

Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

class DemoPageTest : public QObject {
    Q_OBJECT
private slots:
    // The defaults with a short period: the mode writes, steps alternating from phase A, the stop
    // packets; the servos really change mode and end centred with the motors stopped.
    void ModeDemoWithTheDefaults() {
        DemoBus bus;
        bus.Set(1046, QStringLiteral("300"));
        bus.Press(1023);
        QCOMPARE(bus.ButtonText(1023), QStringLiteral("Stop"));
        QVERIFY(bus.WaitForCount(kAction, 2));
        QVERIFY(bus.StopModeDemo());
        QCOMPARE(bus.ButtonText(1023), QStringLiteral("Run"));

        const int steps = bus.Count(kAction);
        Lines expected = kModeWrites;
        ModeSteps().Append(expected, steps);
        expected = Concat({expected, kModeStop});
        QCOMPARE(bus.Sent(), expected);
        QCOMPARE(Lines(expected.begin() + 4, expected.begin() + 14),
                 (Lines{"→ 1 WRITE 30 100 2 0 2", "→ 2 WRITE 30 100 2 0 2", "→ 3 WRITE 32 200 0",
                        "→ 4 WRITE 32 200 0", kAction, "→ 1 WRITE 30 156 1 0 2", "→ 2 WRITE 30 156 1 0 2",
                        "→ 3 WRITE 32 100 4", "→ 4 WRITE 32 100 4", kAction}));

        QVERIFY(SimShell::RunUntil([&] { return bus.shell.bus->Registers(4).value()[32] == 0; }, 2000));
        for (uint8_t id : {1, 2}) {
            const auto table = bus.shell.bus->Registers(id).value();
            QCOMPARE(SimTable::Get16(table, ControlTable::kCcwAngleLimit), uint16_t(1023));
            QCOMPARE(SimTable::Get16(table, ControlTable::kGoalPosition), uint16_t(512));
        }
        for (uint8_t id : {3, 4}) {
            const auto table = bus.shell.bus->Registers(id).value();
            QCOMPARE(SimTable::Get16(table, ControlTable::kCcwAngleLimit), uint16_t(0));  // still a motor
            QCOMPARE(SimTable::Get16(table, ControlTable::kMovingSpeed), uint16_t(0));
        }
    }

    // Speeds go as their magnitude with bit 10 for a negative one or for phase B. The demo is run
    // twice: the second run goes on with the phase where the first stopped (phase B after an odd
    // number of steps).
    void ModeDemoSpeedsAndPhaseAcrossRuns_data() {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("speedA");
        QTest::addColumn<QString>("speedB");
        QTest::newRow("defaults") << "100" << "200" << "200 0" << "100 4";
        QTest::newRow("negative") << "-100" << "-200" << "200 4" << "100 4";
        QTest::newRow("beyond 10 bits") << "2000" << "70000" << "112 17" << "208 7";
    }
    void ModeDemoSpeedsAndPhaseAcrossRuns() {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QString, speedA);
        QFETCH(QString, speedB);
        DemoBus bus;
        bus.Set(1022, low);
        bus.Set(1025, high);
        ModeSteps steps{.speedA = speedA.toStdString(), .speedB = speedB.toStdString()};
        Lines expected;
        for (int run = 0; run < 2; ++run) {
            const int before = bus.Count(kAction);
            bus.Press(1023);
            QVERIFY(bus.WaitForCount(kAction, before + 1));
            QVERIFY(bus.StopModeDemo());
            expected = Concat({expected, kModeWrites});
            steps.Append(expected, bus.Count(kAction) - before);
            expected = Concat({expected, kModeStop});
        }
        QCOMPARE(bus.Sent(), expected);
    }

    // While one demo runs the other's button and the running demo's boxes are locked; stopping
    // unlocks them.
    void OneDemoAtATime_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QList<int>>("locked");
        QTest::addColumn<QList<int>>("free");
        QTest::newRow("mode demo") << 1023 << QList<int>{1028, 1026, 1027, 1022, 1025, 1046, 1047, 1048, 1049, 1050}
                                   << QList<int>{1023, 1024, 1029, 1043};
        QTest::newRow("performance demo") << 1028 << QList<int>{1023, 1043, 1024, 1029}
                                          << QList<int>{1028, 1026, 1027, 1022, 1025, 1046, 1047, 1048, 1049, 1050};
    }
    void OneDemoAtATime() {
        QFETCH(int, button);
        QFETCH(QList<int>, locked);
        QFETCH(QList<int>, free);
        DemoBus bus;
        for (int press = 0; press < 2; ++press) {
            bus.Press(button);
            const bool running = press == 0;
            QCOMPARE(bus.ButtonText(button), running ? QStringLiteral("Stop") : QStringLiteral("Run"));
            for (int id : locked) QVERIFY2(bus.page->Ctl<QWidget>(id)->isEnabled() != running, qPrintable(QString::number(id)));
            for (int id : free) QVERIFY2(bus.page->Ctl<QWidget>(id)->isEnabled(), qPrintable(QString::number(id)));
        }
    }

    // Leaving the page stops the demo as its button would: the mode demo sends its stop packets,
    // the performance demo stops polling. Back on the page the demo runs again.
    void HidingTheRunningDemoStopsIt_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("mode demo") << 1023;
        QTest::newRow("performance demo") << 1028;
    }
    void HidingTheRunningDemoStopsIt() {
        QFETCH(int, button);
        DemoBus bus;
        bus.Set(1046, QStringLiteral("200"));
        for (int round = 0; round < 2; ++round) {
            bus.Press(button);
            QVERIFY(bus.WaitForCount(button == 1023 ? kAction : kPoll, bus.Count(button == 1023 ? kAction : kPoll) + 1));
            bus.shell.dlg->SwitchPage(CVornakDlg::kVersion);  // a page that sends nothing when shown
            QCOMPARE(bus.ButtonText(button), QStringLiteral("Run"));
            QVERIFY(!bus.page->ModeDemoRunning() && !bus.page->PerformanceDemoRunning());
            SimShell::Run(SimShell::kSettleMs);
            if (button == 1023) QVERIFY(bus.EndsWith(kModeStop));
            const Lines stopped = bus.Sent();
            SimShell::Run(400);
            QCOMPARE(bus.Sent(), stopped);
            bus.shell.dlg->SwitchPage(CVornakDlg::kDemo);
        }
    }

    // Servo 1 turned by hand: servo 2 follows it. The demo lets servo 1 go, puts servo 2 into servo
    // mode, then polls servo 1 and mirrors each answer; the stop sends nothing and ends the polls.
    void PerformanceDemoFollowsTheLeader() {
        DemoBus bus({"1@1000000:drift=0", "2@1000000:pos=300"});
        bus.Press(1028);
        QVERIFY(bus.WaitForCount(kPoll, 1));
        const Lines sent = bus.Sent();
        QCOMPARE(Lines(sent.begin(), sent.begin() + 3), (Lines{"→ 1 WRITE 24 0", "→ 2 WRITE 6 0 0 255 3", kPoll}));
        QVERIFY(bus.WaitForCount("→ 2 WRITE 30 0 2 0 2", 1));  // servo 1 stands at 512
        QCOMPARE(bus.shell.bus->Registers(1).value()[ControlTable::kTorqueEnable], uint8_t(0));

        for (uint16_t turned : {800, 150}) {
            QVERIFY(bus.shell.bus->SetPosition(1, turned));
            QVERIFY2(SimShell::RunUntil(
                         [&] {
                             const auto table = bus.shell.bus->Registers(2).value();
                             return SimTable::Get16(table, ControlTable::kGoalPosition) == turned &&
                                    std::abs(SimTable::Get16(table, ControlTable::kPresentPosition) - turned) <= 2;
                         },
                         10000),
                     qPrintable(QString::number(turned)));
        }

        const size_t beforeStop = bus.Sent().size();
        bus.Press(1028);
        SimShell::Run(SimShell::kSettleMs);
        const Lines stopped = bus.Sent();
        SimShell::Run(400);
        QCOMPARE(bus.Sent(), stopped);
        for (size_t i = beforeStop; i < stopped.size(); ++i)  // only what was under way
            QVERIFY2(stopped[i] == kPoll || stopped[i].starts_with("→ 2 WRITE 30 "), stopped[i].c_str());
        QCOMPARE(bus.shell.bus->Registers(1).value()[ControlTable::kTorqueEnable], uint8_t(0));
    }

    // The mirror step takes answers of performance ID1 only, and only while the demo runs.
    void MirrorTakesTheLeaderWhileRunning() {
        DemoBus bus({"8@1000000"});
        bus.Set(1024, QStringLiteral("9"));  // nobody answers the polls: only the test's replies count
        bus.Set(1029, QStringLiteral("8"));
        bus.Press(1028);
        struct Step {
            bool running;
            uint8_t from;
            uint16_t position;
            bool mirrored;
        };
        const Step steps[] = {{true, 8, 341, false}, {true, 9, 341, true}, {false, 9, 700, false}};
        for (const Step& step : steps) {
            if (!step.running && bus.page->PerformanceDemoRunning()) bus.Press(1028);
            bus.Reply(step.from, step.position);
            SimShell::Run(SimShell::kSettleMs);
            const std::string mirror =
                "→ 8 WRITE 30 " + std::to_string(step.position & 0xFF) + " " + std::to_string(step.position >> 8) + " 0 2";
            QCOMPARE(bus.Count(mirror), step.mirrored ? 1 : 0);
        }
    }

    // A period shorter than one step's packets take on the bus is refused with a message; the
    // demo does not start and nothing is sent.
    void ShortPeriodsAreRefused_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("refused");
        QTest::newRow("mode 59 ms") << 1023 << 1046 << "59" << true;
        QTest::newRow("mode 0 ms") << 1023 << 1046 << "0" << true;
        QTest::newRow("mode -5 ms") << 1023 << 1046 << "-5" << true;
        QTest::newRow("mode 60 ms") << 1023 << 1046 << "60" << false;
        QTest::newRow("performance 23 ms") << 1028 << 1043 << "23" << true;
        QTest::newRow("performance 24 ms") << 1028 << 1043 << "24" << false;
    }
    void ShortPeriodsAreRefused() {
        QFETCH(int, button);
        QFETCH(int, box);
        QFETCH(QString, period);
        QFETCH(bool, refused);
        DemoBus bus;
        ModalCatcher catcher;
        bus.Set(box, period);
        bus.Press(button);
        QCOMPARE(bus.page->ModeDemoRunning() || bus.page->PerformanceDemoRunning(), !refused);
        QCOMPARE(catcher.Texts().size(), refused ? 1 : 0);
        if (!refused) return;
        QVERIFY(catcher.Texts().first().contains(QStringLiteral("at least %1 ms").arg(button == 1023 ? 60 : 24)));
        QCOMPARE(bus.shell.dlg->focusWidget(), bus.page->Ctl<QWidget>(box));
        SimShell::Run(SimShell::kSettleMs);
        QVERIFY(bus.Sent().empty());
    }

    // The boxes are read in the order servo ID1, motor ID1, servo ID2, motor ID2, …: a bad servo
    // ID2 is reported, motor ID1 before it takes its new value, motor ID2 after it keeps the old.
    void BadBoxKeepsTheValuesFromThereOn() {
        DemoBus bus;
        ModalCatcher catcher;
        bus.Set(1049, QStringLiteral("7"));
        bus.Set(1048, QStringLiteral("300"));
        bus.Set(1050, QStringLiteral("8"));
        bus.Press(1023);
        QVERIFY(SimShell::RunUntil([&] { return bus.Sent().size() >= 4; }, 5000));
        bus.Press(1023);
        QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("请输入一个在 0 和 255 之间的整数。")});
        const Lines sent = bus.Sent();
        QCOMPARE(Lines(sent.begin(), sent.begin() + 4),
                 (Lines{"→ 1 WRITE 6 0 0 255 3", "→ 2 WRITE 6 0 0 255 3", "→ 7 WRITE 6 0 0 0 0", "→ 4 WRITE 6 0 0 0 0"}));
    }
};

QTEST_MAIN(DemoPageTest)
#include "DemoPageTest.moc"
