// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>
#include <functional>
#include <string>

#include "CDPanel.h"
#include "CDVersion.h"
#include "CPanel.h"
#include "CToolPanel.h"
#include "SimShell.h"

namespace {

enum class Sender { kSingleSwing, kBroadcastSwing, kDrawing, kSpeedSlider, kModeDemo, kPerformanceDemo, kVersionQuery };
enum class Event { kStop, kPageSwitch, kWindowClosed, kPortClosed };

bool Has(const std::string& line, const char* part) { return line.find(part) != std::string::npos; }

// What a sender sends while it runs (not what it sends to stop), and how many of those may still
// reach the line after the event: the one block being written, none for the Version page's
// delayed second request.
struct Running {
    std::function<bool(const std::string&)> matches;
    size_t inFlight = 1;
};

Running RunningPackets(Sender sender) {
    switch (sender) {
        case Sender::kSingleSwing: return {[](const std::string& l) { return Has(l, "→ 1 WRITE 30"); }};
        case Sender::kBroadcastSwing:
            return {[](const std::string& l) { return Has(l, "REG WRITE") || Has(l, "ACTION"); }};
        case Sender::kDrawing: return {[](const std::string& l) { return Has(l, "READ 30 12"); }};
        case Sender::kSpeedSlider:
            return {[](const std::string& l) { return Has(l, "WRITE 32") && !Has(l, "WRITE 32 0 0"); }};
        case Sender::kModeDemo:  // its stop centres the servos (512) and stops the motors
            return {[](const std::string& l) {
                return (Has(l, "WRITE 30") && !Has(l, "WRITE 30 0 2")) || (Has(l, "WRITE 32") && !Has(l, "WRITE 32 0 0")) ||
                       Has(l, "ACTION");
            }};
        case Sender::kPerformanceDemo:
            return {[](const std::string& l) { return Has(l, "READ 36 2") || Has(l, "→ 2 WRITE 30"); }};
        case Sender::kVersionQuery: return {[](const std::string& l) { return Has(l, "READ 1 1"); }, 0};
    }
    return {};
}

void Click(QWidget* button) { QTest::mouseClick(static_cast<QAbstractButton*>(button), Qt::LeftButton); }

}  // namespace

Q_DECLARE_METATYPE(Sender)
Q_DECLARE_METATYPE(Event)

class BusSendersTest : public QObject {
    Q_OBJECT
private slots:
    // Every sender that can outrun the writer (periods of 1 ms, a fast drag, demos at their
    // shortest period) or send late (the Version page's second request), stopped every way a user
    // stops it: nothing of what it queued reaches the servos after the block being written.
    void NothingQueuedReachesTheLineAfterTheStop_data() {
        QTest::addColumn<Sender>("sender");
        QTest::addColumn<Event>("event");
        const std::pair<const char*, Sender> senders[] = {
            {"single swing at 1 ms", Sender::kSingleSwing},   {"broadcast swing at 1 ms", Sender::kBroadcastSwing},
            {"drawing at 1 ms", Sender::kDrawing},            {"speed slider dragged", Sender::kSpeedSlider},
            {"mode demo", Sender::kModeDemo},                 {"performance demo", Sender::kPerformanceDemo},
            {"Version query", Sender::kVersionQuery},
        };
        const std::pair<const char*, Event> events[] = {
            {"Stop", Event::kStop},
            {"page switch", Event::kPageSwitch},
            {"window closed", Event::kWindowClosed},
            {"port closed", Event::kPortClosed},
        };
        for (const auto& [senderName, sender] : senders)
            for (const auto& [eventName, event] : events) {
                if (sender == Sender::kVersionQuery && event == Event::kStop) continue;  // no stop button
                QTest::addRow("%s, %s", senderName, eventName) << sender << event;
            }
    }
    void NothingQueuedReachesTheLineAfterTheStop() {
        QFETCH(Sender, sender);
        QFETCH(Event, event);
        SimShell shell({"1@1000000", "2@1000000", "3@1000000", "4@1000000"});
        const Running running = RunningPackets(sender);
        auto count = [&] {
            size_t n = 0;
            for (const auto& line : shell.Sent()) n += running.matches(line);
            return n;
        };
        shell.Press(1010);  // open
        QWidget* stop = Begin(shell, sender);
        QVERIFY(stop || sender == Sender::kVersionQuery);
        if (sender != Sender::kVersionQuery)
            QVERIFY(SimShell::RunUntil([&] { return count() >= 5; }, 10000));

        const size_t atEvent = count();
        switch (event) {
            case Event::kStop: Click(stop); break;
            case Event::kPageSwitch: shell.dlg->SwitchPage(CVornakDlg::kDownload); break;
            case Event::kWindowClosed:
                shell.dlg->accept();
                shell.dlg.reset();
                break;
            case Event::kPortClosed: shell.Press(1010); break;
        }
        SimShell::Run(sender == Sender::kVersionQuery ? 2 * CDVersion::kWaitMs : 2 * SimShell::kSettleMs);
        // Leaving the page, also by closing the window, lets the drag's last value go: it is what
        // the user chose (it may be on the line before the port closes, or not).
        const size_t lastValue =
            sender == Sender::kSpeedSlider && (event == Event::kPageSwitch || event == Event::kWindowClosed);
        QVERIFY2(count() <= atEvent + running.inFlight + lastValue,
                 qPrintable(QStringLiteral("%1 after the event").arg(count() - atEvent)));
    }

    // Leaving a page drops what is superseded, never what the user asked for last: a Stop pressed
    // just before a page switch stops the motor, a drag's last value and an ID or a baud rate
    // written during a drag reach the servo (and the port follows the servo to its new rate). On
    // the Control page, motor mode, a drag of the speed slider that left many speeds waiting.
    void TheUsersLastCommandSurvivesLeavingThePage_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("switchAfterMs");
        QTest::addColumn<int>("speed");  // Moving Speed the servo keeps
        QTest::addColumn<int>("id");     // the ID it keeps
        QTest::addColumn<int>("rate");   // the rate it keeps, and the port follows it to
        QTest::newRow("Stop, a page switch 100 ms later") << "stop" << 100 << 0 << 1 << 1000000;
        QTest::newRow("Stop, a page switch 300 ms later") << "stop" << 300 << 0 << 1 << 1000000;
        QTest::newRow("a page switch at once: the drag's last value") << "" << 0 << 150 << 1 << 1000000;
        QTest::newRow("an ID written at the end of the drag") << "id" << 0 << 150 << 9 << 1000000;
        QTest::newRow("a baud rate written at the end of the drag") << "baud" << 0 << 150 << 1 << 115200;
        // The port follows the servo once the rate packet is out: the drag's backlog must not
        // hold it up so long that the port reopens and drops the packet.
        QTest::newRow("a baud rate written at the end of the drag, the page left 1 s later")
            << "baud" << 1000 << 150 << 1 << 115200;
    }
    void TheUsersLastCommandSurvivesLeavingThePage() {
        QFETCH(QString, then);
        QFETCH(int, switchAfterMs);
        QFETCH(int, speed);
        QFETCH(int, id);
        QFETCH(int, rate);
        SimShell shell({"1@1000000"});
        shell.SearchAndShowControlPage();
        CPage* control = shell.dlg->PageWidget(CVornakDlg::kControl);
        Click(control->Ctl<QRadioButton>(1004));  // motor mode
        Drag(control->Ctl<QSlider>(1037), 1, 150);
        if (then == "stop") Click(control->Ctl<QPushButton>(1041));
        if (then == "id") {
            control->Ctl<QLineEdit>(1035)->setText(QString::number(id));
            Click(control->Ctl<QPushButton>(1015));
        }
        if (then == "baud") {
            auto* rates = control->Ctl<QComboBox>(1036);
            rates->setCurrentIndex(rates->findText(QString::number(rate)));
            Click(control->Ctl<QPushButton>(1020));
        }
        SimShell::Run(switchAfterMs);
        shell.dlg->SwitchPage(CVornakDlg::kDownload);
        QVERIFY(SimShell::RunUntil([&] { return shell.dlg->Command().QueuedBlocks() == 0; }, 5000));
        SimShell::Run(SimShell::kSettleMs);
        const auto table = shell.bus->Registers(static_cast<uint8_t>(id));
        QVERIFY(table.has_value());
        QCOMPARE(int(SimTable::Get16(*table, ControlTable::kMovingSpeed)), speed);
        QCOMPARE(int((*table)[ControlTable::kBaudRate]), int(ControlTable::BaudToCode(static_cast<uint32_t>(rate))));
        QVERIFY(SimShell::RunUntil([&] { return shell.dlg->Command().BaudRate() == static_cast<uint32_t>(rate); }, 5000));
        QVERIFY(shell.dlg->Command().IsOpen());
    }

    // Drawing at 20 ms beside a swing of every servo at 20 ms: the writer's blocks are shared in
    // queue order, so sampling gets its share (a third: one request against the swing's two
    // packets) and the swing the rest. Counted as samples the plot received.
    void DrawingBesideABroadcastSwingGetsItsShare() {
        SimShell shell({"1@1000000", "2@1000000"});
        shell.Press(1010);
        shell.dlg->SwitchPage(CVornakDlg::kCurve);
        auto* curve = static_cast<CDPanel*>(shell.dlg->PageWidget(CVornakDlg::kCurve));
        CToolPanel* swing = curve->ToolPanel(CDPanel::kSwingTab);
        swing->Ctl<QLineEdit>(1015)->setText(QStringLiteral("20"));
        Click(swing->Ctl<QPushButton>(1054));
        Click(curve->Ctl<QPushButton>(1012));  // draw, 20 ms
        auto swingPackets = [&] {
            size_t n = 0;
            for (const auto& line : shell.Sent()) n += Has(line, "REG WRITE") || Has(line, "ACTION");
            return n;
        };
        SimShell::Run(500);
        const size_t samples0 = curve->Plot()->Series().Size(), swing0 = swingPackets();
        SimShell::Run(3000);
        const size_t samples = curve->Plot()->Series().Size() - samples0, swung = swingPackets() - swing0;
        qInfo("in 3 s: %zu samples, %zu swing packets", samples, swung);
        QVERIFY2(samples * 3 + 10 >= samples + swung, "sampling starved");  // a third of the blocks, give or take
        QVERIFY2(swung >= samples, "swing starved");
    }

    // Minimising the window is no page switch: drawing, the swing and the poll go on, and nothing
    // starts twice on restore.
    void MinimisingKeepsTheWorkGoing() {
        SimShell shell({"1@1000000", "2@1000000"});
        shell.Press(1010);
        shell.dlg->SwitchPage(CVornakDlg::kCurve);
        auto* curve = static_cast<CDPanel*>(shell.dlg->PageWidget(CVornakDlg::kCurve));
        Click(curve->Ctl<QPushButton>(1012));
        QVERIFY(SimShell::RunUntil([&] { return curve->Plot()->Series().Size() >= 5; }, 5000));
        shell.dlg->showMinimized();
        SimShell::Run(200);
        const size_t minimised = curve->Plot()->Series().Size();
        SimShell::Run(1000);
        QVERIFY(curve->Drawing());
        QVERIFY2(curve->Plot()->Series().Size() >= minimised + 10, "no samples while minimised");
        shell.dlg->showNormal();
        SimShell::Run(200);
        QVERIFY(curve->Drawing());
        shell.dlg->SwitchPage(CVornakDlg::kControl);  // a page switch still stops it
        QVERIFY(!curve->Drawing());
    }

private:
    // A slider dragged faster than the writer takes the packets: a value for each of first..last
    // at once, all waiting for the writer.
    static void Drag(QSlider* slider, int first, int last) {
        for (int value = first; value <= last; ++value) slider->setValue(value);
    }
    // Sets the sender going on its page; the button that stops it.
    static QWidget* Begin(SimShell& shell, Sender sender) {
        CVornakDlg& dlg = *shell.dlg;
        auto* curve = static_cast<CDPanel*>(dlg.PageWidget(CVornakDlg::kCurve));
        switch (sender) {
            case Sender::kSingleSwing:
            case Sender::kBroadcastSwing: {
                dlg.SwitchPage(CVornakDlg::kCurve);
                CToolPanel* swing = curve->ToolPanel(CDPanel::kSwingTab);
                swing->Ctl<QLineEdit>(1015)->setText(QStringLiteral("1"));
                QWidget* button = swing->Ctl<QPushButton>(sender == Sender::kSingleSwing ? 1016 : 1054);
                Click(button);
                return button;
            }
            case Sender::kDrawing:
                dlg.SwitchPage(CVornakDlg::kCurve);
                curve->Ctl<QLineEdit>(1010)->setText(QStringLiteral("1"));
                Click(curve->Ctl<QPushButton>(1012));
                return curve->Ctl<QPushButton>(1012);
            case Sender::kSpeedSlider: {
                dlg.SwitchPage(CVornakDlg::kCurve);
                Click(curve->Ctl<QAbstractButton>(1021));  // the speed and position tab
                CToolPanel* panel = curve->ToolPanel(CDPanel::kControlTab);
                Drag(panel->Ctl<QSlider>(1037), 1, 300);
                return panel->Ctl<QPushButton>(1041);
            }
            case Sender::kModeDemo:
            case Sender::kPerformanceDemo: {
                dlg.SwitchPage(CVornakDlg::kDemo);
                CPage* demo = dlg.PageWidget(CVornakDlg::kDemo);
                const bool mode = sender == Sender::kModeDemo;
                demo->Ctl<QLineEdit>(mode ? 1046 : 1043)->setText(QString::number(mode ? 60 : 24));  // the shortest
                QWidget* button = demo->Ctl<QPushButton>(mode ? 1023 : 1028);
                Click(button);
                return button;
            }
            case Sender::kVersionQuery:
                dlg.SwitchPage(CVornakDlg::kVersion);
                Click(dlg.PageWidget(CVornakDlg::kVersion)->Ctl<QAbstractButton>(1021));
                return nullptr;
        }
        return nullptr;
    }
};

QTEST_MAIN(BusSendersTest)
#include "BusSendersTest.moc"
