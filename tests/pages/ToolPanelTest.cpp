// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <algorithm>

#include "CButtonST.h"
#include "CDPanel.h"
#include "CDPanelInct.h"
#include "CPanel.h"
#include "ModalCatcher.h"
#include "ServoPacket.h"
#include "SimShell.h"
#include "SimTable.h"

namespace {

using Lines = std::vector<std::string>;

// The main window on a simulated bus, the port open, the Curve page shown and one of its tool
// panels chosen.
struct PanelFixture {
    explicit PanelFixture(CDPanel::ToolTab tab, std::vector<std::string> servos = {"1@1000000"})
        : shell(std::move(servos)) {
        shell.Press(1010);  // open
        shell.dlg->SwitchPage(CVornakDlg::kCurve);
        page = static_cast<CDPanel*>(shell.dlg->PageWidget(CVornakDlg::kCurve));
        ChooseTab(tab);
    }
    void ChooseTab(CDPanel::ToolTab tab) {
        static constexpr int kTabButtons[] = {1019, 1020, 1021, 1022};
        QTest::mouseClick(page->Ctl<CButtonST>(kTabButtons[tab]), Qt::LeftButton);
        panel = page->ToolPanel(tab);
    }
    template <typename T>
    T* Ctl(int id) const { return panel->Ctl<T>(id); }
    void Type(int id, const QString& text) { Ctl<QLineEdit>(id)->setText(text); }
    void Press(int id) { QTest::mouseClick(Ctl<QAbstractButton>(id), Qt::LeftButton); }
    QString Text(int id) const { return Ctl<QLabel>(id)->text(); }
    // Everything sent from the index on (the count of lines sent before).
    Lines SentSince(size_t from) const {
        const Lines all = shell.Sent();
        return Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    Lines WaitForSent(size_t from, size_t count) const {
        SimShell::RunUntil([&] { return SentSince(from).size() >= count; }, 5000);
        return SentSince(from);
    }
    // The write queue empty and the last block written (10 ms a block).
    void Drain() {
        SimShell::RunUntil([&] { return shell.dlg->Command().QueuedBlocks() == 0; }, 5000);
        SimShell::Run(100);
    }
    uint16_t Register16(uint8_t id, uint8_t address) const {
        return SimTable::Get16(shell.bus->Registers(id).value(), address);
    }
    // A drag of a slider's handle through the positions given, then its release.
    static void Drag(QSlider* slider, const std::vector<int>& positions) {
        slider->setSliderDown(true);
        for (int position : positions) slider->setSliderPosition(position);
        slider->setSliderDown(false);
    }

    SimShell shell;
    CDPanel* page = nullptr;
    CToolPanel* panel = nullptr;
};

bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

class ToolPanelTest : public QObject {
    Q_OBJECT
private slots:
    // The speed/position panel drives the servo its tab handed over, with the Control page's
    // packets.
    void SpeedAndPosition_data() {
        // s<n>,<m> speed dragged through n and m, p<n> position dragged to n, S stop, C centre
        QTest::addColumn<QString>("steps");
        QTest::addColumn<Lines>("sent");
        QTest::addColumn<QString>("speedText");
        QTest::addColumn<QString>("positionText");
        QTest::newRow("speed dragged to 700")
            << "s600,700" << Lines{"→ 5 WRITE 32 88 2", "→ 5 WRITE 32 188 2", "→ 5 WRITE 32 188 2"}
            << "700" << "512";
        QTest::newRow("position 100 at speed 300")
            << "s300 p100"
            << Lines{"→ 5 WRITE 32 44 1", "→ 5 WRITE 32 44 1", "→ 5 WRITE 30 100 0 44 1",
                     "→ 5 WRITE 30 100 0 44 1"}
            << "300" << "100";
        QTest::newRow("stop, then centre at speed 0")
            << "p100 S C"
            << Lines{"→ 5 WRITE 30 100 0 0 2", "→ 5 WRITE 30 100 0 0 2", "→ 5 WRITE 32 0 0",
                     "→ 5 WRITE 30 0 2 0 0"}
            << "0" << "512";
    }
    void SpeedAndPosition() {
        QFETCH(QString, steps);
        QFETCH(Lines, sent);
        QFETCH(QString, speedText);
        QFETCH(QString, positionText);
        PanelFixture f(CDPanel::kSwingTab, {"5@1000000"});
        f.page->Ctl<QLineEdit>(1018)->setText(QStringLiteral("5"));
        f.ChooseTab(CDPanel::kControlTab);
        const size_t before = f.shell.Sent().size();
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            std::vector<int> values;
            for (const QString& value : step.mid(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                values.push_back(value.toInt());
            switch (step[0].unicode()) {
                case 's': PanelFixture::Drag(f.Ctl<QSlider>(1037), values); break;
                case 'p': PanelFixture::Drag(f.Ctl<QSlider>(1053), values); break;
                case 'S': f.Press(1041); break;
                case 'C': f.Press(1054); break;
            }
        }
        QCOMPARE(f.WaitForSent(before, sent.size()), sent);
        QCOMPARE(f.Text(1076), speedText);
        QCOMPARE(f.Text(1077), positionText);
        QCOMPARE(f.Ctl<QSlider>(1053)->value(), positionText.toInt());
        QCOMPARE(f.Ctl<QLabel>(1076)->accessibleDescription(), speedText);
    }

    // Each Set button writes its own register (the dead zones in reverse order to the slopes).
    // The boxes are read in the order slope CW, dead zone CW, slope CCW, dead zone CCW: a bad
    // slope CCW box is reported, and the write still goes out with the value its field then holds.
    void ComplianceSet_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("slopeCcw");  // box 1013
        QTest::addColumn<std::string>("sent");
        QTest::addColumn<bool>("message");
        QTest::newRow("slope CW") << 1016 << "33" << std::string("→ 1 WRITE 28 40") << false;
        QTest::newRow("slope CCW") << 1017 << "33" << std::string("→ 1 WRITE 29 33") << false;
        QTest::newRow("dead zone CW") << 1018 << "33" << std::string("→ 1 WRITE 27 5") << false;
        QTest::newRow("dead zone CCW") << 1019 << "33" << std::string("→ 1 WRITE 26 9") << false;
        QTest::newRow("dead zone CW, bad slope CCW") << 1018 << "300" << std::string("→ 1 WRITE 27 5") << true;
        QTest::newRow("dead zone CCW, bad slope CCW") << 1019 << "300" << std::string("→ 1 WRITE 26 2") << true;
        QTest::newRow("slope CCW, bad") << 1017 << "abc" << std::string("→ 1 WRITE 29 32") << true;
    }
    void ComplianceSet() {
        QFETCH(int, button);
        QFETCH(QString, slopeCcw);
        QFETCH(std::string, sent);
        QFETCH(bool, message);
        PanelFixture f(CDPanel::kComplianceTab);
        f.Type(1012, QStringLiteral("40"));
        f.Type(1013, slopeCcw);
        f.Type(1014, QStringLiteral("5"));
        f.Type(1015, QStringLiteral("9"));
        ModalCatcher catcher;
        const size_t before = f.shell.Sent().size();
        f.Press(button);
        QCOMPARE(f.WaitForSent(before, 1), Lines{sent});
        QTRY_COMPARE(catcher.Texts().size(), qsizetype(message ? 1 : 0));
        if (message) {
            QCOMPARE(catcher.Texts().front(), QStringLiteral("请输入一个在 0 和 255 之间的整数。"));
            QCOMPARE(f.shell.dlg->focusWidget(), f.Ctl<QWidget>(1013));
        }
    }

    // Query reads 26..29; the servo's values arrive by index, each in its row's text and box, so
    // that Set writes them back unchanged.
    void ComplianceQueryShowsTheServosValues() {
        PanelFixture f(CDPanel::kComplianceTab);
        f.Type(1014, QStringLiteral("5"));
        f.Press(1018);
        f.Type(1012, QStringLiteral("7"));
        f.Press(1016);
        f.Drain();
        f.Type(1012, QStringLiteral("99"));
        const size_t before = f.shell.Sent().size();
        f.Press(1020);
        QCOMPARE(f.WaitForSent(before, 1), Lines{"→ 1 READ 26 4"});
        const int texts[] = {1022, 1023, 1024, 1025};
        const int boxes[] = {1012, 1013, 1014, 1015};
        const char* values[] = {"7", "32", "5", "1"};  // the simulated servo starts with 1, 1, 32, 32
        QTRY_COMPARE(f.Text(1022), QStringLiteral("7"));
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(f.Text(texts[row]), QString::fromLatin1(values[row]));
            QCOMPARE(f.Ctl<QLineEdit>(boxes[row])->text(), QString::fromLatin1(values[row]));
        }
        // A crafted reply: 1, 2, 3, 4 at 26..29.
        for (uint8_t b : ServoPacket::Build(9, 0, {1, 2, 3, 4})) f.page->Plot()->OnServoByte(b);
        QTRY_COMPARE(f.Text(1022), QStringLiteral("3"));
        QCOMPARE(f.Text(1023), QStringLiteral("4"));
        QCOMPARE(f.Text(1024), QStringLiteral("2"));
        QCOMPARE(f.Text(1025), QStringLiteral("1"));
        f.panel->Display(5, 77);  // not a row: nothing changes
        f.panel->Display(0, 77);
        QCOMPARE(f.Text(1022), QStringLiteral("3"));
    }

    // The acceleration sliders write only when the mouse lets go of them (or Enter is pressed on
    // them); their texts follow every move. A query's answer moves both sliders and sends nothing.
    void AccelerationWritesOnReleaseOnly() {
        PanelFixture f(CDPanel::kAccelerationTab);
        auto* acceleration = f.Ctl<QSlider>(1041);
        auto* deceleration = f.Ctl<QSlider>(1042);
        QCOMPARE(f.Text(1026), QStringLiteral("30"));
        size_t before = f.shell.Sent().size();
        acceleration->setValue(10);  // dragged there
        QTest::mouseRelease(acceleration, Qt::LeftButton);
        deceleration->setValue(50);
        QTest::mouseRelease(deceleration, Qt::LeftButton);
        QCOMPARE(f.WaitForSent(before, 2), (Lines{"→ 1 WRITE 34 10", "→ 1 WRITE 35 50"}));

        before = f.shell.Sent().size();
        deceleration->setFocus();
        QTest::keyClick(deceleration, Qt::Key_Right);
        QTest::keyClick(deceleration, Qt::Key_Right);
        QCOMPARE(f.Text(1043), QStringLiteral("52"));
        QCOMPARE(f.Ctl<QLabel>(1043)->accessibleDescription(), QStringLiteral("52"));
        f.Press(1063);
        QCOMPARE(f.WaitForSent(before, 1), Lines{"→ 1 READ 34 2"});
        QTRY_COMPARE(deceleration->value(), 50);
        QCOMPARE(acceleration->value(), 10);
        QCOMPARE(f.Text(1043), QStringLiteral("50"));
        QCOMPARE(f.Text(1026), QStringLiteral("10"));
        f.Drain();
        QCOMPARE(f.SentSince(before), Lines{"→ 1 READ 34 2"});

        QTest::keyClick(deceleration, Qt::Key_Right);
        QTest::keyClick(deceleration, Qt::Key_Return);
        QCOMPARE(f.WaitForSent(before, 2).back(), std::string("→ 1 WRITE 35 51"));
    }

    // Start swings the servo of the ID box between position 2 and position 1, one position a
    // period, the first one period after the press; the boxes and Swing are locked meanwhile.
    // Stopped after an odd number of ticks, the next run starts with position 1. The servo
    // really goes back and forth.
    void SingleSwing() {
        PanelFixture f(CDPanel::kSwingTab, {"1@1000000", "2@1000000"});
        f.page->Ctl<QLineEdit>(1018)->setText(QStringLiteral("2"));
        f.Type(1015, QStringLiteral("800"));
        const size_t before = f.shell.Sent().size();
        f.Press(1016);
        QCOMPARE(f.Ctl<QPushButton>(1016)->text(), QStringLiteral("Stop"));
        for (int box : {1013, 1014, 1017, 1015, 1054}) QVERIFY(!f.Ctl<QWidget>(box)->isEnabled());
        SimShell::Run(200);
        QVERIFY(f.SentSince(before).empty());  // not before one period
        QVERIFY(SimShell::RunUntil([&] { return f.Register16(2, 36) > 650; }, 5000));
        QVERIFY(SimShell::RunUntil([&] { return f.Register16(2, 36) < 350; }, 5000));
        const Lines first = f.WaitForSent(before, 3);
        f.Press(1016);
        QCOMPARE(f.Ctl<QPushButton>(1016)->text(), QStringLiteral("Start"));
        for (int box : {1013, 1014, 1017, 1015, 1054}) QVERIFY(f.Ctl<QWidget>(box)->isEnabled());
        f.Drain();
        Lines sent = f.SentSince(before);
        const Lines expected{"→ 2 WRITE 30 188 2 0 2", "→ 2 WRITE 30 44 1 0 2"};
        for (size_t at = 0; at < sent.size(); ++at) QCOMPARE(sent[at], expected[at % 2]);
        if (sent.size() % 2 == 0) {  // make it odd
            f.Press(1016);
            f.WaitForSent(before, sent.size() + 1);
            f.Press(1016);
            f.Drain();
            sent = f.SentSince(before);
            QCOMPARE(sent.size() % 2, size_t(1));
        }
        f.Press(1016);
        QCOMPARE(f.WaitForSent(before, sent.size() + 1).at(sent.size()), expected[1]);
        f.Press(1016);
    }

    // Swing moves every servo together: each period a REG WRITE to the broadcast ID, then ACTION;
    // Start is locked meanwhile.
    void BroadcastSwing() {
        PanelFixture f(CDPanel::kSwingTab, {"1@1000000", "2@1000000"});
        f.Type(1015, QStringLiteral("800"));
        f.Type(1013, QStringLiteral("-65236"));  // positions go out as their low 16 bits: 300
        f.Type(1017, QStringLiteral("-512"));    // the speed as its absolute value
        const size_t before = f.shell.Sent().size();
        f.Press(1054);
        QCOMPARE(f.Ctl<QPushButton>(1054)->text(), QStringLiteral("Stop"));
        QVERIFY(!f.Ctl<QPushButton>(1016)->isEnabled());
        QVERIFY(SimShell::RunUntil(
            [&] { return f.Register16(1, 36) > 650 && f.Register16(2, 36) > 650; }, 5000));
        QVERIFY(SimShell::RunUntil(
            [&] { return f.Register16(1, 36) < 350 && f.Register16(2, 36) < 350; }, 5000));
        f.Press(1054);
        QCOMPARE(f.Ctl<QPushButton>(1054)->text(), QStringLiteral("Swing"));
        QVERIFY(f.Ctl<QPushButton>(1016)->isEnabled());
        f.Drain();
        const Lines sent = f.SentSince(before);
        QVERIFY(sent.size() >= 4);
        QCOMPARE(sent.size() % 2, size_t(0));
        const Lines expected{"→ 254 REG WRITE 30 188 2 0 2", "→ 254 ACTION", "→ 254 REG WRITE 30 44 1 0 2",
                             "→ 254 ACTION"};
        for (size_t at = 0; at < sent.size(); ++at) QCOMPARE(sent[at], expected[at % 4]);
    }

    // A period under 1 ms is refused: the message, the focus in the period box, nothing runs.
    void SwingPeriodUnderOneMillisecondIsRefused() {
        PanelFixture f(CDPanel::kSwingTab);
        f.Type(1015, QStringLiteral("0"));
        ModalCatcher catcher;
        f.Press(1054);
        QTRY_COMPARE(catcher.Texts(), QStringList{QStringLiteral("The period must be at least 1 ms.")});
        QVERIFY(!static_cast<CDPanelInct*>(f.panel)->Swinging());
        QVERIFY(f.Ctl<QPushButton>(1016)->isEnabled());
        QCOMPARE(f.shell.dlg->focusWidget(), f.Ctl<QWidget>(1015));
    }

    // Another page shown stops a running swing and restores the buttons and boxes; nothing more
    // is sent. Back on the page the swing starts again.
    void HidingTheCurvePageStopsTheSwing() {
        PanelFixture f(CDPanel::kSwingTab);
        f.Type(1015, QStringLiteral("20"));
        const size_t before = f.shell.Sent().size();
        f.Press(1054);
        f.WaitForSent(before, 4);
        f.shell.dlg->SwitchPage(CVornakDlg::kControl);
        QCOMPARE(f.Ctl<QPushButton>(1054)->text(), QStringLiteral("Swing"));
        QVERIFY(f.Ctl<QPushButton>(1016)->isEnabled());
        QVERIFY(f.Ctl<QLineEdit>(1015)->isEnabled());
        auto swings = [&] {
            const Lines sent = f.SentSince(before);
            return std::count(sent.begin(), sent.end(), std::string("→ 254 ACTION"));
        };
        f.Drain();
        const auto count = swings();
        SimShell::Run(200);
        QCOMPARE(swings(), count);

        f.shell.dlg->SwitchPage(CVornakDlg::kCurve);
        f.Press(1054);
        QVERIFY(SimShell::RunUntil([&] { return swings() >= count + 2; }, 5000));
        f.Press(1054);
    }

    // Closing the program while both the sampling and a swing tick every millisecond.
    void ClosingWhileSwinging() {
        PanelFixture f(CDPanel::kSwingTab);
        f.page->Ctl<QLineEdit>(1010)->setText(QStringLiteral("1"));
        QTest::mouseClick(f.page->Ctl<QPushButton>(1012), Qt::LeftButton);
        f.Type(1015, QStringLiteral("1"));
        const size_t before = f.shell.Sent().size();
        f.Press(1016);
        QVERIFY(Contains(f.WaitForSent(before, 20), "→ 1 WRITE 30 188 2 0 2"));
        f.shell.dlg.reset();
    }
};

QTEST_MAIN(ToolPanelTest)
#include "ToolPanelTest.moc"
