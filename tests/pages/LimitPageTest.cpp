// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QtTest>
#include <chrono>
#include <functional>
#include <thread>

#include "CDLimit.h"
#include "CServoListCtrl.h"
#include "CVornakDlg.h"
#include "ControlTable.h"
#include "ModalCatcher.h"
#include "ServoPacket.h"
#include "SimShell.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

constexpr int kWaitMs = 5000;  // generous: every wait ends as soon as its condition holds

// The alarm boxes from bit 6 down to bit 0.
constexpr int kLedBoxes[] = {1005, 1022, 1023, 1024, 1025, 1026, 1027};
constexpr int kShutdownBoxes[] = {1028, 1029, 1030, 1031, 1032, 1033, 1034};
// Sliders and value texts.
enum {
    kMaxAngle = 1040,
    kMinAngle = 1041,
    kMaxVoltage = 1044,
    kMinVoltage = 1045,
    kTorque = 1049,
    kTemperature = 1048
};
enum {
    kMaxAngleText = 1042,
    kMinAngleText = 1043,
    kMaxVoltageText = 1046,
    kMinVoltageText = 1047,
    kTorqueText = 1067
};

const Bytes kServoReply{0x00, 0x00, 0xFF, 0x03, 0x00, 0x50, 0x3C,
                        0xBE, 0xFF, 0x03, 0x02, 0x24, 0x04};
// Angles 600 (minimum) and 300 (maximum), temperature 120, voltages 5.0 and 20.0, torque 2000,
// masks with bit 7 set: beyond every slider.
const Bytes kBeyondReply{0x58, 0x02, 0x2C, 0x01, 0x00, 0x78, 0x32,
                         0xC8, 0xD0, 0x07, 0x02, 0xFF, 0xA4};

// The main window on a simulated bus, its Limit page shown (its first read went nowhere: the port
// was still closed) and the port open.
struct LimitShell {
    explicit LimitShell(const std::vector<std::string>& servos) : shell(servos) {
        shell.dlg->SwitchPage(CVornakDlg::kLimit);
        page = static_cast<CDLimit*>(shell.dlg->PageWidget(CVornakDlg::kLimit));
        shell.Press(1010);
    }
    template <typename T = QWidget>
    T* Ctl(int id) const {
        return page->Ctl<T>(id);
    }
    // A click on a button, or on a check box's tick (its short text may leave the middle empty).
    void Click(int id) {
        auto* button = Ctl<QAbstractButton>(id);
        const QPoint at = qobject_cast<QCheckBox*>(button) ? QPoint(8, button->height() / 2)
                                                           : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }
    // A user's drag of a slider to a position.
    void Drag(int id, int position) {
        auto* slider = Ctl<QSlider>(id);
        slider->setSliderDown(true);
        slider->setSliderPosition(position);
        slider->setSliderDown(false);
    }
    int Position(int id) const { return Ctl<QSlider>(id)->value(); }
    // A value text as shown and as a screen reader reads it; a mismatch shows both.
    QString Shown(int id) const {
        auto* label = Ctl<QLabel>(id);
        const QString read =
            QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description);
        return label->text() == read ? read : label->text() + " / " + read;
    }
    // The five value texts: maximum and minimum angle, maximum and minimum voltage, torque.
    QStringList ValueTexts() const {
        QStringList texts;
        for (int id : {kMaxAngleText, kMinAngleText, kMaxVoltageText, kMinVoltageText, kTorqueText})
            texts << Shown(id);
        return texts;
    }
    uint8_t Ticked(const int (&boxes)[7]) const {
        uint8_t mask = 0;
        for (int bit = 0; bit < 7; ++bit)
            if (Ctl<QCheckBox>(boxes[bit])->isChecked()) mask |= ControlTable::kErrorBits[bit].mask;
        return mask;
    }
    void Feed(uint8_t id, const Bytes& params) {
        for (uint8_t b : ServoPacket::Build(id, 0, std::span<const uint8_t>(params)))
            page->OnServoByte(b);
    }
    // What the program sent of one instruction, as the bus decoded it ("→ 1 WRITE 11 80").
    Texts Sent(const char* instruction) const {
        Texts texts;
        for (auto& text : shell.Sent())
            if (text.find(std::string(" ") + instruction + " ") != std::string::npos)
                texts.push_back(text);
        return texts;
    }
    bool WaitSent(const char* instruction, size_t count) {
        return SimShell::RunUntil([&] { return Sent(instruction).size() >= count; }, kWaitMs);
    }
    // The last count packets of an instruction.
    Texts Last(const char* instruction, size_t count) const {
        Texts texts = Sent(instruction);
        return Texts(texts.end() - std::min(count, texts.size()), texts.end());
    }

    SimShell shell;
    CDLimit* page = nullptr;
};

Texts ApplyPackets(uint8_t id, const std::vector<std::string>& parameters) {
    Texts texts;
    for (const auto& p : parameters) texts.push_back("→ " + std::to_string(id) + " WRITE " + p);
    return texts;
}

}  // namespace

class LimitPageTest : public QObject {
    Q_OBJECT
private slots:
    // Apply writes six packets in order, each built from the controls, the first at once and the
    // others paced by the event loop; it works before any read, again and again.
    void ApplyWritesTheControlsInOrder() {
        LimitShell s({"2@1000000"});  // nothing answers servo 1: only the test's replies count
        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<std::string> written;
        };
        const Step steps[] = {
            {"initial controls, no read",
             [] {},
             {"6 0 0 0 0", "11 100", "12 60 60", "14 255 3", "17 0", "18 0"}},
            {"defaults, no read",
             [&] { s.Click(1050); },
             {"6 0 0 255 3", "11 100", "12 65 130", "14 255 3", "17 36", "18 36"}},
            {"the servo's reply",
             [&] { s.Feed(1, kServoReply); },
             {"6 0 0 255 3", "11 80", "12 60 190", "14 255 3", "17 36", "18 4"}},
            {"defaults keep the temperature read",
             [&] { s.Click(1050); },
             {"6 0 0 255 3", "11 80", "12 65 130", "14 255 3", "17 36", "18 36"}},
            // What lies beyond a slider goes back as its end; the hidden overload box as read.
            {"a reply beyond the sliders",
             [&] { s.Feed(1, kBeyondReply); },
             {"6 88 2 44 1", "11 100", "12 60 190", "14 255 3", "17 127", "18 36"}},
        };
        size_t written = 0;
        for (const Step& step : steps) {
            step.act();
            s.Click(1014);
            if (written == 0) {
                // Without the event loop only the first packet goes out, however long it waits.
                for (int ms = 0; ms < kWaitMs && s.Sent("WRITE").empty(); ms += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                QCOMPARE(s.Sent("WRITE"), ApplyPackets(1, {step.written.front()}));
            }
            written += 6;
            QVERIFY2(s.WaitSent("WRITE", written), step.what);
            QCOMPARE(s.Last("WRITE", 6), ApplyPackets(1, step.written));
        }
        SimShell::Run(200);
        QCOMPARE(s.Sent("WRITE").size(), written);
    }

    // Texts show the values as received (also to a screen reader), sliders stop at their ends,
    // boxes follow the masks (the hidden overload shutdown box too); the defaults leave the
    // hidden temperature slider alone; a reply from another ID changes nothing.
    void LimitsReplyAndDefaultsShowOnTheControls() {
        LimitShell s({"2@1000000"});
        struct Step {
            const char* what;
            std::function<void()> act;
            QStringList texts;  // as ValueTexts()
            // Max angle, min angle, max voltage, min voltage, torque, temperature.
            std::vector<int> positions;
            uint8_t led;
            uint8_t shutdown;
        };
        const Bytes other{0x10, 0, 0x20, 0, 0, 0x40, 0x50, 0x60, 0, 0, 2, 0x7F, 0x7F};
        // clang-format off
        const Step steps[] = {
            {"initial controls", [] {},
             {"0", "0", "6.0", "6.0", "1023"}, {0, 0, 190, 190, 0, 0}, 0, 0},
            {"the servo's reply", [&] { s.Feed(1, kServoReply); },
             {"1023", "0", "19.0", "6.0", "1023"}, {1023, 0, 60, 190, 0, 20}, 0x24, 0x04},
            {"a reply from another ID", [&] { s.Feed(2, other); },
             {"1023", "0", "19.0", "6.0", "1023"}, {1023, 0, 60, 190, 0, 20}, 0x24, 0x04},
            {"values beyond the sliders", [&] { s.Feed(1, kBeyondReply); },
             {"300", "600", "20.0", "5.0", "2000"}, {300, 600, 60, 190, 0, 0}, 0x7F, 0x24},
            {"defaults", [&] { s.Click(1050); },
             {"1023", "0", "13.0", "6.5", "1023"}, {1023, 0, 120, 185, 0, 0}, 0x24, 0x24},
        };
        // clang-format on
        for (const Step& step : steps) {
            step.act();
            QCOMPARE(s.ValueTexts(), step.texts);
            std::vector<int> positions;
            for (int id : {kMaxAngle, kMinAngle, kMaxVoltage, kMinVoltage, kTorque, kTemperature})
                positions.push_back(s.Position(id));
            QCOMPARE(positions, step.positions);
            QCOMPARE(s.Ticked(kLedBoxes), step.led);
            QCOMPARE(s.Ticked(kShutdownBoxes), step.shutdown);
        }
        QVERIFY(!s.Ctl(1029)->isVisible());
        QVERIFY(!s.Ctl(kTemperature)->isVisible());
    }

    // The maximum never goes below the minimum and the reverse, for drags and keys alike; the
    // texts follow every move; nothing is sent.
    void SlidersKeepTheMaximumAboveTheMinimum() {
        LimitShell s({"2@1000000"});
        struct Move {
            int slider;
            int position;   // a drag to it, or
            Qt::Key key{};  // a key pressed on the slider
        };
        struct Case {
            const char* what;
            std::vector<Move> moves;
            int slider;  // where it stays
            int position;
            int text;
            QString shown;
        };
        // clang-format off
        const Case cases[] = {
            {"max angle dragged below min", {{kMinAngle, 300}, {kMaxAngle, 200}}, kMaxAngle, 300, kMaxAngleText, "300"},
            {"min angle dragged above max", {{kMaxAngle, 800}, {kMinAngle, 900}}, kMinAngle, 800, kMinAngleText, "800"},
            {"max angle Home onto min", {{kMinAngle, 100}, {kMaxAngle, 0, Qt::Key_Home}}, kMaxAngle, 100, kMaxAngleText, "100"},
            {"min angle within", {{kMinAngle, 512}}, kMinAngle, 512, kMinAngleText, "512"},
            {"max voltage 6.2 V below min 6.5 V", {{kMaxVoltage, 188}}, kMaxVoltage, 185, kMaxVoltageText, "6.5"},
            {"min voltage 15.0 V above max 13.0 V", {{kMinVoltage, 100}}, kMinVoltage, 120, kMinVoltageText, "13.0"},
            {"max voltage up a tenth with Up", {{kMaxVoltage, 0, Qt::Key_Up}}, kMaxVoltage, 119, kMaxVoltageText, "13.1"},
            {"min voltage down to 6.0 V with End", {{kMinVoltage, 0, Qt::Key_End}}, kMinVoltage, 190, kMinVoltageText, "6.0"},
            {"torque 700", {{kTorque, 323}}, kTorque, 323, kTorqueText, "700"},
            {"torque up with Page Up", {{kTorque, 323}, {kTorque, 0, Qt::Key_PageUp}}, kTorque, 291, kTorqueText, "732"},
        };
        // clang-format on
        for (const Case& c : cases) {
            s.Click(1050);  // 0..1023, 6.5 V to 13.0 V, torque 1023
            for (const Move& move : c.moves) {
                if (move.key) {
                    s.Ctl(move.slider)->setFocus();
                    QTest::keyClick(s.Ctl(move.slider), move.key);
                } else {
                    s.Drag(move.slider, move.position);
                }
            }
            QVERIFY2(s.Position(c.slider) == c.position, c.what);
            QCOMPARE(s.Shown(c.text), c.shown);
        }
        SimShell::Run(200);
        QCOMPARE(s.Sent("WRITE"), Texts{});
        QCOMPARE(s.Sent("READ"), Texts{});
    }

    // "Read position" reads Present Position; the reply moves the slider of the button that has
    // the focus (past the other limit if need be), by mouse or keyboard; with the focus elsewhere
    // or from another ID it changes nothing.
    void ReadPositionGoesToTheFocusedButtonsSlider() {
        LimitShell s({"1@1000000:pos=300,drift=0"});
        s.Click(1050);
        s.Drag(kMinAngle, 500);
        struct Step {
            const char* what;
            std::function<void()> act;
            int maxAngle;
            int minAngle;
        };
        const Step steps[] = {
            {"click beside the maximum, below the minimum", [&] { s.Click(1069); }, 300, 500},
            {"Space on the button beside the minimum",
             [&] {
                 s.Ctl(1070)->setFocus();
                 QTest::keyClick(s.Ctl(1070), Qt::Key_Space);
             },
             300, 300},
            {"a reply with the focus in the ID box",
             [&] {
                 s.Ctl(1035)->setFocus();
                 s.Feed(1, {0xBC, 0x02});
             },
             300, 300},
            {"a reply from another ID",
             [&] {
                 s.Ctl(1069)->setFocus();
                 s.Feed(2, {0xBC, 0x02});
             },
             300, 300},
            {"a reply with the focus on the button beside the maximum",
             [&] {
                 s.Feed(1, {0xBC, 0x02});
             },
             700, 300},
        };
        for (const Step& step : steps) {
            step.act();
            SimShell::RunUntil(
                [&] {
                    return s.Position(kMaxAngle) == step.maxAngle &&
                           s.Position(kMinAngle) == step.minAngle;
                },
                kWaitMs);
            QVERIFY2(s.Position(kMaxAngle) == step.maxAngle, step.what);
            QVERIFY2(s.Position(kMinAngle) == step.minAngle, step.what);
            QCOMPARE(s.Shown(kMaxAngleText), QString::number(step.maxAngle));
            QCOMPARE(s.Shown(kMinAngleText), QString::number(step.minAngle));
        }
        QCOMPARE(s.Sent("READ"), (Texts{"→ 1 READ 36 2", "→ 1 READ 36 2"}));
    }

    // Each request reads the ID box first: Enter in it (or on a slider) reads again, Enter on a
    // push button presses that one; a bad box shows the message, puts the focus into it and the
    // request goes to the ID used before.
    void IdBoxChoosesTheServo() {
        LimitShell s({"2@1000000", "3@1000000"});
        ModalCatcher catcher;
        auto* box = s.Ctl<QLineEdit>(1035);
        struct Step {
            const char* what;
            QString typed;
            int control;  // what gets the focus
            bool enter;   // Enter there, else a click on it
            std::string sent;
            QString message;
        };
        const QString bad = QStringLiteral("请输入一个在 0 和 255 之间的整数。");
        const Step steps[] = {
            {"Enter in the ID box", "2", 1035, true, "→ 2 READ 6 13", ""},
            {"Read again", "3", 1068, false, "→ 3 READ 6 13", ""},
            {"an ID above 255 keeps 3", "300", 1068, false, "→ 3 READ 6 13", bad},
            {"no number, Enter, keeps 3", "abc", 1035, true, "→ 3 READ 6 13", bad},
            {"read position, no number, keeps 3", "x", 1069, false, "→ 3 READ 36 2", bad},
            {"Enter on a slider", "2", kTorque, true, "→ 2 READ 6 13", ""},
            {"Enter on read position", "2", 1070, true, "→ 2 READ 36 2", ""},
            {"Enter on apply", "2", 1014, true, "→ 2 WRITE 18 36", ""},  // as read from servo 2
        };
        size_t sent = 0;
        int messages = 0;
        for (const Step& step : steps) {
            box->setText(step.typed);
            if (step.enter) {
                s.Ctl(step.control)->setFocus();
                QTest::keyClick(s.Ctl(step.control), Qt::Key_Return);
            } else {
                s.Click(step.control);
            }
            sent += step.sent.find(" WRITE ") != std::string::npos ? 6 : 1;  // apply: six packets
            QVERIFY2(SimShell::RunUntil([&] { return s.shell.Sent().size() >= sent; }, kWaitMs),
                     step.what);
            QCOMPARE(s.shell.Sent().size(), sent);
            QVERIFY2(s.shell.Sent().back() == step.sent,
                     (std::string(step.what) + ": " + s.shell.Sent().back()).c_str());
            if (step.message.isEmpty()) {
                QCOMPARE(catcher.Texts().size(), messages);
            } else {
                QCOMPARE(catcher.Texts().size(), ++messages);
                QCOMPARE(catcher.Texts().last(), step.message);
                QCOMPARE(s.shell.dlg->focusWidget(), box);
            }
        }
    }

    // A servo picked in the list is read at once while the page is shown; while it is hidden, the
    // page takes the ID and reads it when shown again.
    void ListClickHandsTheServoOver() {
        LimitShell s({"4@1000000", "5@1000000"});
        CVornakDlg& dlg = *s.shell.dlg;
        dlg.AddServo(4);
        dlg.AddServo(5);
        auto clickRow = [&](int row) {
            auto* table = dlg.Ctl<QTableWidget>(1008);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(row, 0)).center());
        };
        auto limitReads = [&] {
            Texts reads;
            for (auto& text : s.Sent("READ"))
                if (text.find("READ 6 13") != std::string::npos) reads.push_back(text);
            return reads;
        };
        clickRow(1);
        QVERIFY(SimShell::RunUntil([&] { return limitReads().size() == 1; }, kWaitMs));
        QCOMPARE(s.Ctl<QLineEdit>(1035)->text(), QStringLiteral("5"));
        QVERIFY(SimShell::RunUntil([&] { return s.Shown(kMaxAngleText) == "1023"; }, kWaitMs));

        dlg.SwitchPage(CVornakDlg::kControl);
        clickRow(0);
        SimShell::Run(200);
        QCOMPARE(limitReads(), Texts{"→ 5 READ 6 13"});
        QCOMPARE(s.Ctl<QLineEdit>(1035)->text(), QStringLiteral("4"));
        dlg.SwitchPage(CVornakDlg::kLimit);
        QVERIFY(SimShell::RunUntil([&] { return limitReads().size() == 2; }, kWaitMs));
        QCOMPARE(limitReads().back(), "→ 4 READ 6 13");
    }

    // What apply writes, a servo of the simulated bus really takes, and reading it back shows the
    // same values again; also when the page is hidden right after the press. What the user does
    // after the press does not reach the packets of that apply.
    void ServoTakesTheLimitsAndReadsThemBack() {
        LimitShell s({"1@1000000"});
        s.Click(1068);
        QVERIFY(SimShell::RunUntil([&] { return s.Shown(kMaxVoltageText) == "14.0"; },
                                   kWaitMs));  // factory values
        struct Round {
            const char* what;
            int maxAngle, minAngle, maxVoltage, minVoltage, torque;  // slider positions
            std::vector<int> clicked;                                // alarm boxes clicked
            bool hide;  // the page hidden right after the press
            // Registers 6..18 as the servo keeps them.
            int cw, ccw, temperature, low, high, maxTorque;
            uint8_t led, shutdown;
        };
        const Round rounds[] = {
            {"shown",
             800,
             200,
             130,
             180,
             323,
             {1005, 1034},
             false,
             200,
             800,
             80,
             70,
             120,
             700,
             0x64,
             0x25},
            {"hidden",
             1000,
             10,
             70,
             190,
             0,
             {1005, 1025, 1032},
             true,
             10,
             1000,
             80,
             60,
             180,
             1023,
             0x20,
             0x21},
        };
        for (const Round& r : rounds) {
            s.Drag(kMaxAngle, r.maxAngle);
            s.Drag(kMinAngle, r.minAngle);
            s.Drag(kMaxVoltage, r.maxVoltage);
            s.Drag(kMinVoltage, r.minVoltage);
            s.Drag(kTorque, r.torque);
            for (int box : r.clicked) s.Click(box);
            const QStringList shown = s.ValueTexts();
            const uint8_t led = s.Ticked(kLedBoxes), shutdown = s.Ticked(kShutdownBoxes);
            QCOMPARE(led, r.led);
            QCOMPARE(shutdown, r.shutdown);

            s.Click(1014);
            s.Click(
                1050);  // the packets were built at the press: the defaults wait for another apply
            if (r.hide) s.shell.dlg->SwitchPage(CVornakDlg::kControl);
            auto kept = [&] {
                auto t = s.shell.bus->Registers(1);
                return t && SimTable::Get16(*t, 6) == r.cw && SimTable::Get16(*t, 8) == r.ccw &&
                       (*t)[11] == r.temperature && (*t)[12] == r.low && (*t)[13] == r.high &&
                       SimTable::Get16(*t, 14) == r.maxTorque && (*t)[17] == r.led &&
                       (*t)[18] == r.shutdown;
            };
            QVERIFY2(SimShell::RunUntil(kept, kWaitMs), r.what);

            // Read back over the defaults: the controls show the values applied.
            if (r.hide)
                s.shell.dlg->SwitchPage(CVornakDlg::kLimit);
            else
                s.Click(1068);
            QVERIFY2(
                SimShell::RunUntil([&] { return s.Position(kMaxAngle) == r.maxAngle; }, kWaitMs),
                r.what);
            QCOMPARE(s.ValueTexts(), shown);
            QCOMPARE(s.Position(kMinAngle), r.minAngle);
            QCOMPARE(s.Position(kMaxVoltage), r.maxVoltage);
            QCOMPARE(s.Position(kMinVoltage), r.minVoltage);
            QCOMPARE(s.Position(kTorque), r.torque);
            QCOMPARE(s.Ticked(kLedBoxes), led);
            QCOMPARE(s.Ticked(kShutdownBoxes), shutdown);
        }
    }

    // An apply, and at once a search of all rates: the limits go out whole at the servo's rate
    // before the search reopens the port, as they do when the window is closed.
    void ApplyThenSearchAtOnce() {
        LimitShell s({"1@1000000"});
        s.Click(1068);
        QVERIFY(SimShell::RunUntil([&] { return s.Shown(kMaxVoltageText) == "14.0"; }, kWaitMs));
        s.Drag(kMaxAngle, 800);
        s.Drag(kMinAngle, 200);
        s.Drag(kTorque, 323);
        s.Click(1014);
        s.shell.dlg->Ctl<QRadioButton>(1006)->setChecked(true);
        s.shell.Press(1011);
        QVERIFY(SimShell::RunUntil([&] { return s.shell.dlg->Command().IsOpen(); }, kWaitMs));
        SimShell::Run(500);
        const auto t = s.shell.bus->Registers(1).value();
        QCOMPARE(int(SimTable::Get16(t, 6)), 200);
        QCOMPARE(int(SimTable::Get16(t, 8)), 800);
        QCOMPARE(int(SimTable::Get16(t, 14)), 700);
        s.shell.Press(1011);
    }
};

QTEST_MAIN(LimitPageTest)
#include "LimitPageTest.moc"
