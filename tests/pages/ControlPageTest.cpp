// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include "PtyShell.h"
#include "CDControl.h"
#include "CResourceModule.h"
#include "CServoListCtrl.h"
#include "CVornakDlg.h"
#include "ModalCatcher.h"
#include "PtyPeer.h"
#include "ServoPacket.h"
#include "SimShell.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The main window on COM 3, a pseudo-terminal whose far end the test reads, with its Control page.
struct ControlFixture : PtyShell {
    ControlFixture() { page = static_cast<CDControl*>(dlg.PageWidget(CVornakDlg::kControl)); }
    // A failing QVERIFY returns from this helper only; the calling test is marked failed but still
    // runs on.
    void OpenPort() {
        QTest::mouseClick(dlg.Ctl<QPushButton>(1010), Qt::LeftButton);
        QVERIFY(dlg.Command().IsOpen());
    }
    // A reply has the same layout as a command, with the error byte in the place of the
    // instruction, so Build serves for both. The bytes go straight into the page and never cross
    // the pseudo-terminal, which leaves the wire to what the program itself sends.
    void Reply(uint8_t id, uint8_t err, std::initializer_list<uint8_t> params) {
        for (uint8_t b : ServoPacket::Build(id, err, params)) page->OnServoByte(b);
    }
    // Packets written to the bus while the event loop runs for the time, split by their LEN.
    std::vector<Bytes> Packets(int ms) {
        // The wait runs the event loop, so timers and queued writes get their turn before the far
        // end is read. What is read here is gone from the wire; tests call this and drop the
        // result to discard earlier traffic.
        QTest::qWait(ms);
        Bytes wire = peer.ReadFor(50);
        std::vector<Bytes> packets;
        for (size_t at = 0; at + 4 <= wire.size();) {
            // Two header bytes, the ID and LEN come before the LEN bytes that LEN counts. A WRITE
            // of one address and two data bytes has LEN 5 and takes 9 bytes in all.
            size_t length = wire[at + 3] + 4u;
            // The last packet may still be cut off when the reading ends; the minimum keeps the
            // copy inside the buffer.
            packets.emplace_back(wire.begin() + at, wire.begin() + std::min(wire.size(), at + length));
            at += length;
        }
        return packets;
    }
    QString Text(int id) { return page->Ctl<QLabel>(id)->text(); }

    CDControl* page = nullptr;
};

// Does for a page on the simulated bus what ControlFixture::Reply does, with the error byte fixed
// at 0.
void Feed(CDControl* page, uint8_t id, std::initializer_list<uint8_t> params) {
    for (uint8_t b : ServoPacket::Build(id, 0, params)) page->OnServoByte(b);
}

// The WRITE packets the program has sent on the simulated bus, as the bus decoded them.
std::vector<std::string> Writes(const SimShell& shell) {
    std::vector<std::string> writes;
    // The page's poll adds READs at its own pace, so they are left out to make the list
    // comparable.
    for (auto& text : shell.Sent())
        if (text.find(" WRITE ") != std::string::npos) writes.push_back(text);
    return writes;
}

// What a screen reader finds under root with that name.
QAccessibleInterface* Accessible(QWidget* root, const QString& name) {
    // Searches breadth first: nodes are taken from the front and their children added at the back,
    // so the match nearest the root wins. Returns null when no node has the name.
    QList<QAccessibleInterface*> open{QAccessible::queryAccessibleInterface(root)};
    while (!open.isEmpty()) {
        QAccessibleInterface* node = open.takeFirst();
        if (node->text(QAccessible::Name) == name) return node;
        for (int i = 0; i < node->childCount(); ++i) open << node->child(i);
    }
    return nullptr;
}

}  // namespace

class ControlPageTest : public QObject {
    Q_OBJECT
private slots:
    void StatusReplyShowsTextsLampsAndNeedles() {
        struct Case {
            Bytes params;
            uint8_t err;
            QStringList texts;  // position, speed, load, voltage, temperature
            double speedAngle;
        };
        // In the first case 0x052C is -300 and 0x3E is 62 tenths of a volt. The speed needle rests
        // at 220 degrees and swings 90 for 1023, so 300 takes it back by about 26, to 194. In the
        // second, 0x0400 is a zero with the direction bit set and is shown as "-0".
        const Case cases[] = {
            {{0x00, 0x02, 0x2C, 0x05, 0x10, 0x00, 0x3E, 0x28}, 0x41,
             {"512", "-300", "16", "6.2 V", "40 deg"}, 194},
            {{0xFF, 0x03, 0x00, 0x04, 0xFF, 0x07, 0x14, 0x00}, 0x00,
             {"1023", "-0", "-1023", "2.0 V", "0 deg"}, 220},
        };
        // A new window for each case, so no lamp or text is left over from the one before.
        for (const auto& c : cases) {
            ControlFixture f;
            for (uint8_t b : ServoPacket::Build(1, c.err, std::span<const uint8_t>(c.params)))
                f.page->OnServoByte(b);
            QStringList texts;
            for (int id : {1080, 1081, 1082, 1083, 1084}) texts << f.Text(id);
            QCOMPARE(texts, c.texts);
            QCOMPARE(f.page->NeedleAngles()[0], c.speedAngle);
            for (int lamp : {1064, 1065, 1067, 1068, 1075, 1078, 1079}) {
                // Error 0x41 has bits 0 and 6 set, which light 1079 and 1064; the other lamps must
                // stay off.
                bool red = (lamp == 1064 || lamp == 1079) && c.err == 0x41;
                QCOMPARE(f.page->Ctl<QLabel>(lamp)->accessibleDescription(),
                         red ? QStringLiteral("on") : QStringLiteral("off"));
            }
        }
    }

    // A screen reader reads each value as caption (name) and value (description): the texts, the
    // needle gauges painted over the picture, the lamps and the slider values. In English: the
    // pack's names.
    void ScreenReadersReadTheShownValues() {
        QVERIFY(CResourceModule::Current().LoadPack(QStringLiteral(VORNAK_PACK)));
        // The resource module is shared by the whole process and a failing check returns early, so
        // the guard unloads the pack on every way out. Otherwise the later tests would run with
        // the pack's texts.
        const auto unload = qScopeGuard([] { CResourceModule::Current().UnloadPack(); });
        ControlFixture f;
        f.Reply(1, 0x41, {0x00, 0x02, 0x2C, 0x05, 0x10, 0x00, 0x75, 0x28});
        f.page->Ctl<QSlider>(1037)->setValue(300);
        struct Case {
            int id;  // a control of the template, or 0 for a gauge found by its caption
            QString name;
            QString value;
        };
        const Case cases[] = {
            {1080, "Position", "512"},
            {1081, "Speed", "-300"},
            {1082, "Load", "16"},
            {1083, "Voltage", "11.7 V"},
            {1084, "Temperature", "40 deg"},
            {0, "Position gauge", "512"},
            {0, "Speed gauge", "-300"},
            {0, "Load gauge", "16"},
            {0, "Voltage gauge", "11.7 V"},
            {0, "Temperature gauge", "40 deg"},
            {1064, "Instruction error", "on"},
            {1065, "Overload", "off"},
            {1079, "Input voltage out of range", "on"},
            {1076, "Speed slider value", "300"},
            {1077, "Position slider value", "512"},
        };
        for (const auto& c : cases) {
            // The gauges are painted and have no label to look up by number, so they are searched
            // for by name in the page's accessibility tree.
            QAccessibleInterface* readout = c.id ? QAccessible::queryAccessibleInterface(f.page->Ctl<QLabel>(c.id))
                                                 : Accessible(f.page, c.name);
            QVERIFY2(readout, qPrintable(c.name));
            QCOMPARE(readout->text(QAccessible::Name), c.name);
            QCOMPARE(readout->text(QAccessible::Description), c.value);
            // A readout that exists but is marked invisible could be skipped by a screen reader,
            // so the right texts alone are not enough.
            QVERIFY2(!readout->state().invisible, qPrintable(c.name));
        }
    }

    // A screen reader's toggle or press of a check box or radio button (what automation does too)
    // sends what a click sends, also on the radio button already selected. States the program sets
    // (a reply shown, the boxes refreshed) send nothing. The poll goes to servo 9, which is not on
    // the bus, so that only the test moves the ticks.
    void AccessibleTogglesSendWhatClicksSend() {
        SimShell shell({"1@1000000"});
        auto* page = static_cast<CDControl*>(shell.dlg->PageWidget(CVornakDlg::kControl));
        // Set before the port opens, so that the poll asks servo 9 from the start. The writes
        // still go to servo 1, because the control ID in box 1000 is separate from this settings
        // ID.
        page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("9"));
        shell.Press(1010);
        enum How { kClick, kToggle, kPress };
        struct Step {
            int id;
            How how;
            std::string sent;
        };
        // The order matters, as each step starts from the state the last one left. Box 1069 starts
        // ticked, so its first click sends 0; 1070 starts clear and first sends 1. Mode 1004
        // writes both angle limits as 0, and 1003 writes 0 and 1023 (255 + 3 * 256). The last two
        // steps act on 1003 while it is already selected.
        const Step steps[] = {
            {1069, kClick, "→ 1 WRITE 24 0"},
            {1069, kToggle, "→ 1 WRITE 24 1"},
            {1069, kPress, "→ 1 WRITE 24 0"},
            {1070, kToggle, "→ 1 WRITE 25 1"},
            {1070, kClick, "→ 1 WRITE 25 0"},
            {1004, kToggle, "→ 1 WRITE 6 0 0 0 0"},
            {1003, kClick, "→ 1 WRITE 6 0 0 255 3"},
            {1004, kClick, "→ 1 WRITE 6 0 0 0 0"},
            {1003, kPress, "→ 1 WRITE 6 0 0 255 3"},
            {1003, kToggle, "→ 1 WRITE 6 0 0 255 3"},
        };
        std::vector<std::string> expected;
        for (const Step& step : steps) {
            auto* button = page->Ctl<QAbstractButton>(step.id);
            const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
            const bool ticked = button->isChecked();
            if (step.how == kClick) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
                QVERIFY(actions);
                actions->doAction(step.how == kToggle ? QAccessibleActionInterface::toggleAction()
                                                      : QAccessibleActionInterface::pressAction());
            }
            // A check box flips, while a radio button ends up selected whatever it was before.
            QCOMPARE(button->isChecked(), radio || !ticked);
            expected.push_back(step.sent);
            // Waiting for each write before the next step keeps the order fixed and ties a missing
            // write to its step. Only the number is checked here; the comparison at the end looks
            // at the contents and finds extra writes.
            QVERIFY2(SimShell::RunUntil([&] { return Writes(shell).size() >= expected.size(); }, 2000),
                     step.sent.c_str());
        }

        page->Ctl<QRadioButton>(1004)->setChecked(true);
        page->RefreshBoxes();  // back to the stored servo mode
        QVERIFY(page->Ctl<QRadioButton>(1003)->isChecked());
        // The replies carry ID 9 because the page takes settings replies from the servo in its
        // settings box. Box 1069 was left clear by the steps, so its tick below can only come from
        // this reply.
        Feed(page, 9, {1});                                              // torque reply
        Feed(page, 9, {1, 250, 0, 0, 0, 0, 80, 60, 140, 0xFF, 3, 0, 2});  // settings reply: motor mode
        page->Ctl<QCheckBox>(1070)->setChecked(true);
        QVERIFY(page->Ctl<QCheckBox>(1069)->isChecked());
        QVERIFY(page->Ctl<QRadioButton>(1004)->isChecked());
        // Gives an unwanted write time to reach the bus before the list is compared.
        SimShell::Run(300);
        QCOMPARE(Writes(shell), expected);
    }

    void GaugeAnglesAtTheScaleEnds() {
        ControlFixture f;
        struct Case {
            Bytes params;
            std::array<double, 5> angles;  // speed, load, voltage, temperature, position
        };
        // The parameters start with position, but the angles end with it. Speed and load run from
        // -1023 (0x07FF) through 0 to 1023, voltage from 2.0 through 6.0 to 10.0 and temperature
        // from 0 through 40 to 80; these four share the angles 130, 220 and 310. Position has a
        // wider scale, from 80 at 0 to 359 at 1023.
        const Case cases[] = {
            {{0, 0, 0xFF, 0x07, 0xFF, 0x07, 20, 0}, {130, 130, 130, 130, 80}},
            {{0, 2, 0, 0, 0, 0, 60, 40}, {220, 220, 220, 220, 220}},
            {{0xFF, 3, 0xFF, 3, 0xFF, 3, 100, 80}, {310, 310, 310, 310, 359}},
        };
        for (const auto& c : cases) {
            for (uint8_t b : ServoPacket::Build(1, 0, std::span<const uint8_t>(c.params))) f.page->OnServoByte(b);
            QCOMPARE(f.page->NeedleAngles(), c.angles);
        }
    }

    void RepliesFromAnotherIdAreIgnored() {
        ControlFixture f;
        // Every error bit is set and the position is 512, so taking this reply by mistake would
        // show.
        f.Reply(2, 0x7F, {0x00, 0x02, 0, 0, 0, 0, 60, 40});
        QCOMPARE(f.Text(1080), QStringLiteral("0"));
        // The same parameters under ID 1 are accepted, which shows that the first reply was
        // dropped for its ID and not for its form.
        f.Reply(1, 0, {0x00, 0x02, 0, 0, 0, 0, 60, 40});
        QCOMPARE(f.Text(1080), QStringLiteral("512"));
    }

    void SettingsReplySwitchesModeWithoutSending() {
        ControlFixture f;
        f.OpenPort();
        f.Packets(300);  // the settings read of the open
        // code 34 = 57600, delay 10, both limits 0, status return level 2
        f.Reply(1, 0, {34, 10, 0, 0, 0, 0, 0, 80, 60, 140, 0xFF, 0x03, 2});
        QVERIFY(f.page->Ctl<QRadioButton>(1004)->isChecked());
        // Motor mode needs a direction, so the speed slider gains a negative half, and slider 1053
        // is disabled.
        QCOMPARE(f.page->Ctl<QSlider>(1037)->minimum(), -1023);
        QVERIFY(!f.page->Ctl<QSlider>(1053)->isEnabled());
        QCOMPARE(f.page->Ctl<QComboBox>(1036)->currentText(), QStringLiteral("57600"));
        QCOMPARE(f.page->Ctl<QComboBox>(1038)->currentIndex(), 2);
        QCOMPARE(f.page->Ctl<QLineEdit>(1039)->text(), QStringLiteral("10"));
        // The upper limit 0x03FF brings servo mode back. Baud code 99 and return level 7 match no
        // entry, so both lists must keep what the first reply selected.
        f.Reply(1, 0, {99, 10, 0, 0, 0xFF, 0x03, 0, 80, 60, 140, 0xFF, 0x03, 7});
        QVERIFY(f.page->Ctl<QRadioButton>(1003)->isChecked());
        QCOMPARE(f.page->Ctl<QComboBox>(1036)->currentText(), QStringLiteral("57600"));  // code 99
        QCOMPARE(f.page->Ctl<QComboBox>(1038)->currentIndex(), 2);                       // level 7
        // The mode changed twice since the last reading, so a WRITE among these packets would mean
        // that showing a reply sends it back to the servo.
        for (const auto& packet : f.Packets(150))
            QVERIFY2(packet[4] == ServoPacket::kRead, "only the poll may be on the wire");
    }

    void MotorModeDragAndCentre() {
        ControlFixture f;
        f.OpenPort();
        QTest::mouseClick(f.page->Ctl<QRadioButton>(1004), Qt::LeftButton);
        auto* speed = f.page->Ctl<QSlider>(1037);
        speed->setValue(0);
        // Moves the slider in steps as a drag would, each step a value change of its own.
        for (int v = -100; v >= -300; v -= 100) speed->setValue(v);
        QCOMPARE(f.Text(1076), QStringLiteral("-300"));
        QTest::mouseClick(f.page->Ctl<QPushButton>(1054), Qt::LeftButton);
        std::vector<Bytes> writes;
        for (auto& packet : f.Packets(1200))
            if (packet[4] == ServoPacket::kWrite) writes.push_back(packet);
        // The mode, three drag steps and the centring make five; whether the move to 0 adds
        // another is left open. The check also protects the indexing below.
        QVERIFY(writes.size() >= 5);
        QCOMPARE(writes[0], ServoPacket::Build(1, ServoPacket::kWrite, {6, 0, 0, 0, 0}));
        // The last drag value goes out as 0x052C, 300 with the direction bit.
        QCOMPARE(writes[writes.size() - 2], ServoPacket::Build(1, ServoPacket::kWrite, {32, 0x2C, 0x05}));
        // Centring writes position 512 and speed together from register 30. The speed is 0x012C,
        // plain 300: the size of the slider value without its direction bit.
        QCOMPARE(writes.back(), ServoPacket::Build(1, ServoPacket::kWrite, {30, 0x00, 0x02, 0x2C, 0x01}));
    }

    void IdWritesFollowTheSelectedServo() {
        ControlFixture f;
        f.OpenPort();
        f.page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("9"));
        QTest::mouseClick(f.page->Ctl<QPushButton>(1015), Qt::LeftButton);  // no selection: servo 0
        // Lets the first write go out before a servo is selected, so that the two presses stay
        // apart.
        QTest::qWait(300);
        f.dlg.AddServo(9);
        f.dlg.ServoList().SelectFirst();
        // Filled in again after the selection, so that the box holds 9 whatever selecting did to
        // it; the press then asks for the ID the servo already has.
        f.page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("9"));
        QTest::mouseClick(f.page->Ctl<QPushButton>(1015), Qt::LeftButton);  // same ID: nothing
        std::vector<Bytes> idWrites;
        for (auto& packet : f.Packets(400))
            if (packet[4] == ServoPacket::kWrite) idWrites.push_back(packet);
        // Exactly one write in total: register 3 set to 9, addressed to servo 0. The second press
        // adds none.
        QCOMPARE(idWrites, std::vector<Bytes>{ServoPacket::Build(0, ServoPacket::kWrite, {3, 9})});
        QCOMPARE(f.page->ControlId(), uint8_t(9));
    }

    // The boxes are read in the order settings ID, return delay, control ID, mode. A bad box stops
    // the reading there: a click reports it and puts the focus into it, the 100 ms poll stays
    // silent; the command goes out with the values stored before.
    void BadBoxStopsTheReadingLoudOnClicksSilentOnThePoll() {
        ControlFixture f;
        f.OpenPort();
        f.Packets(200);
        ModalCatcher catcher;
        auto* delay = f.page->Ctl<QLineEdit>(1039);
        delay->setText(QStringLiteral("300"));
        // This box comes after the bad one in the reading order, so 7 is not picked up yet and the
        // stop below still goes to servo 1.
        f.page->Ctl<QLineEdit>(1000)->setText(QStringLiteral("7"));
        QTest::mouseClick(f.page->Ctl<QPushButton>(1041), Qt::LeftButton);  // stop
        std::vector<Bytes> writes;
        // 400 ms spans several poll ticks with the bad box still in place. If they reported it
        // too, the catcher would hold more than one text.
        for (auto& packet : f.Packets(400))
            if (packet[4] == ServoPacket::kWrite) writes.push_back(packet);
        QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("请输入一个在 0 和 255 之间的整数。")});
        QCOMPARE(f.dlg.focusWidget(), delay);
        QCOMPARE(writes, std::vector<Bytes>{ServoPacket::Build(1, ServoPacket::kWrite, {32, 0, 0})});

        delay->setText(QStringLiteral("20"));
        QTest::mouseClick(f.page->Ctl<QPushButton>(1041), Qt::LeftButton);
        writes.clear();
        for (auto& packet : f.Packets(200))
            if (packet[4] == ServoPacket::kWrite) writes.push_back(packet);
        // With the delay valid the reading gets as far as the control ID, so the same button now
        // stops servo 7.
        QCOMPARE(writes, std::vector<Bytes>{ServoPacket::Build(7, ServoPacket::kWrite, {32, 0, 0})});
        QCOMPARE(catcher.Texts().size(), 1);
    }

    void BaudWriteToAnotherServoLeavesThePortAlone() {
        ControlFixture f;
        f.OpenPort();
        f.dlg.AddServo(1);
        f.dlg.ServoList().SelectFirst();
        f.page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("2"));
        // The selected servo is 1 but the settings box names 2, so the new baud rate concerns a
        // servo other than the selected one.
        f.page->Ctl<QComboBox>(1036)->setCurrentIndex(3);  // 115200
        QTest::mouseClick(f.page->Ctl<QPushButton>(1020), Qt::LeftButton);
        // Had the port followed to 115200, the program would lose touch with servo 1, which still
        // talks at 1000000.
        QCOMPARE(f.peer.Pty().LineSpeed(), 1000000u);
        bool sent = false;
        // The poll's READs share the wire, so it is enough that the expected packet is among them;
        // 16 is the code written for 115200.
        for (auto& packet : f.Packets(400))
            sent |= packet == ServoPacket::Build(2, ServoPacket::kWrite, {4, 16});
        QVERIFY(sent);
    }

    // Two requests per tick to the settings ID while the page is shown, none while hidden.
    void PollOnlyWhileShown() {
        ControlFixture f;
        f.OpenPort();
        // Clears out the traffic of opening the port, which would otherwise raise the count.
        f.Packets(200);
        int reads = 0;
        for (auto& packet : f.Packets(1000)) {
            QCOMPARE(packet[2], uint8_t(1));
            reads += packet[4] == ServoPacket::kRead;
        }
        // Ten ticks of 100 ms with two requests each give about 20. The lower bound leaves room
        // for a slow machine; the upper one still catches a third request per tick.
        QVERIFY2(reads >= 10 && reads <= 24, qPrintable(QString::number(reads)));
        QTest::mouseClick(f.dlg.Ctl<QAbstractButton>(1016), Qt::LeftButton);  // Demo page
        // Discards requests that were already queued when the page was hidden, so that the next
        // reading shows only new ones.
        f.Packets(150);
        QVERIFY(f.Packets(500).empty());
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests.
// The moc file is included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(ControlPageTest)
#include "ControlPageTest.moc"
