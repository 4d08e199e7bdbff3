// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <functional>

#include "CSimServo.h"
#include "ServoPacket.h"

using namespace ControlTable;
using namespace ServoPacket;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

// One servo driven directly, without the bus: deterministic simulated time.
class SimServoTest : public ::testing::Test {
protected:
    // With no drift, a free output stays where it is, so the tests that expect exact positions
    // rely on the default of 0.
    static SimServoConfig Config(double drift = 0) {
        SimServoConfig config;
        config.drift = drift;
        return config;
    }
    // Feeds a command packet; returns the answer's bytes (empty for none).
    static Bytes Send(CSimServo& servo, uint8_t instruction, std::initializer_list<uint8_t> parameters) {
        std::optional<CSimServo::Reply> reply;
        // Build frames the parameters for ID 1 and adds header, length and checksum. Each byte
        // overwrites reply, so what is returned is the reaction to the packet's last byte, the one
        // that completes it.
        for (uint8_t byte : Build(1, instruction, parameters)) reply = servo.OnByte(byte);
        return reply ? reply->bytes : Bytes{};
    }
    static uint8_t Error(CSimServo& servo, uint8_t instruction, std::initializer_list<uint8_t> parameters) {
        Bytes answer = Send(servo, instruction, parameters);
        // A status packet is FF FF ID LEN ERROR ..., so the error byte is at index 4. No answer
        // gives 0xFF, which keeps silence apart from the 0 of a status without errors.
        return answer.size() > 4 ? answer[4] : 0xFF;
    }
    static int Word(const CSimServo& servo, uint8_t address) { return SimTable::Get16(servo.Table(), address); }
    // Speed and load registers hold a direction bit above a 10-bit magnitude rather than two's
    // complement: 0x07FF is 1024 + 1023 and reads as -1023.
    static int Signed(const CSimServo& servo, uint8_t address) {
        auto value = DecodeSignMagnitude(static_cast<uint16_t>(Word(servo, address)));
        return value.negative ? -value.magnitude : value.magnitude;
    }
};

}  // namespace

TEST_F(SimServoTest, StandingConditionsSetTheirErrorBits) {
    struct Case {
        const char* what;
        std::function<void(CSimServo&)> cause;
        uint8_t error;
    };
    // Each cause works on a fresh servo. The temperature case needs no heating, as it puts the
    // limit below the temperature the servo already has. The alarm case shows that bit 0x80 also
    // reaches the status: kErrInstruction | 0x80 is 0xC0.
    const Case cases[] = {
        {"none", [](CSimServo&) {}, 0},
        {"low voltage", [](CSimServo& s) { s.SetVolts(5.0); }, kErrVoltage},
        {"high voltage", [](CSimServo& s) { s.SetVolts(15.0); }, kErrVoltage},
        {"overheating", [](CSimServo& s) { Send(s, kWrite, {kTemperatureLimit, 20}); }, kErrOverheating},
        {"standing alarm bits", [](CSimServo& s) { s.SetAlarm(kErrInstruction | 0x80); }, 0xC0},
        {"overload", [](CSimServo& s) {
             // Overload takes two writes: hardly any torque allowed, then a goal of 0x0300 = 768
             // (low byte first), away from the starting position 512, so that the motor has to
             // push.
             Send(s, kWrite, {kMaxTorque, 10, 0});
             Send(s, kWrite, {kGoalPosition, 0x00, 0x03});
         }, kErrOverload},
    };
    for (const Case& c : cases) {
        CSimServo servo(Config(), 1);
        // The LED mask and the shutdown mask are neighbouring registers, so one write sets both.
        // With the factory shutdown mask, overload and overheating would switch the torque off and
        // the last check of the loop would fail.
        Send(servo, kWrite, {kAlarmLed, 0x7F, 0});  // every condition lights the LED, none shuts down
        Send(servo, kWrite, {kTorqueEnable, 1});
        c.cause(servo);
        servo.Advance(20ms);
        EXPECT_EQ(Error(servo, kPing, {}), c.error) << c.what;
        // The LED follows the mask 0x7F: of the alarm bits 0xC0 it lets 0x40 through, which is
        // enough to light it.
        EXPECT_EQ(servo.LedLit(), c.error != 0) << c.what;
        EXPECT_EQ(servo.Table()[kTorqueEnable], 1) << c.what;
    }
}

TEST_F(SimServoTest, AlarmShutdownSwitchesTorqueOff) {
    CSimServo servo(Config(), 1);  // factory masks: overload and overheating
    Send(servo, kWrite, {kMaxTorque, 10, 0});
    // Writing a goal is enough to start the motor; Torque Enable needs no write of its own here.
    Send(servo, kWrite, {kGoalPosition, 0x00, 0x03});
    servo.Advance(20ms);
    EXPECT_EQ(servo.Table()[kTorqueEnable], 0);
    // At the full speed of about 2322 units/s, 20 ms would cover some 46 units, from 512 to 558. A
    // position below 540 shows that the drive ended before that.
    EXPECT_LT(Word(servo, kPresentPosition), 540) << "stopped driving at once";

    Send(servo, kWrite, {kLowVoltageLimit, 130, 140});  // not in the mask
    Send(servo, kWrite, {kTorqueEnable, 1});
    servo.Advance(20ms);
    // Compares the voltage bit alone, because the low torque limit and the distant goal from above
    // are still set and other bits may stand beside it.
    EXPECT_EQ(Error(servo, kPing, {}) & kErrVoltage, kErrVoltage);

    // Alarm bits set for the servo act as its own conditions do, and go when cleared.
    SimServoConfig config = Config();
    config.alarm = kErrOverheating;
    CSimServo alarmed(config, 1);
    Send(alarmed, kWrite, {kTorqueEnable, 1});
    alarmed.Advance(2ms);
    EXPECT_EQ(alarmed.Table()[kTorqueEnable], 0);
    EXPECT_TRUE(alarmed.LedLit());
    alarmed.SetAlarm(0);
    // The shutdown left Torque Enable at 0, so it is written again to see that it now stays at 1.
    Send(alarmed, kWrite, {kTorqueEnable, 1});
    alarmed.Advance(2ms);
    EXPECT_EQ(alarmed.Table()[kTorqueEnable], 1);
    EXPECT_FALSE(alarmed.LedLit());
}

// The bus keeps a servo deaf for its EEPROM busy time after each command that wrote the EEPROM
// area (addresses 0..23), whether it answers or not.
TEST_F(SimServoTest, ReportsTheBusyTimeAfterEachEepromWrite) {
    struct Case {
        const char* what;
        std::vector<Bytes> packets;
        bool busy;
    };
    // What counts is whether EEPROM bytes were really written. A refused value (return level 3)
    // writes nothing, and REG WRITE only stores the command until ACTION carries it out. SYNC
    // WRITE parameters are address, length per servo, then ID and data: {.., 1, 1, 9} holds a
    // block for servo 1, {.., 1, 2, 9} one for servo 2.
    const Case cases[] = {
        {"WRITE to the EEPROM area", {Build(1, kWrite, {kReturnDelayTime, 100})}, true},
        {"WRITE of its last byte and the first of RAM", {Build(1, kWrite, {23, 0, 1})}, true},
        {"WRITE to RAM", {Build(1, kWrite, {kTorqueEnable, 1})}, false},
        {"WRITE refused", {Build(1, kWrite, {kStatusReturnLevel, 3})}, false},
        {"READ", {Build(1, kRead, {kReturnDelayTime, 1})}, false},
        {"REG WRITE", {Build(1, kRegWrite, {kReturnDelayTime, 100})}, false},
        {"its ACTION", {Build(1, kRegWrite, {kReturnDelayTime, 100}), Build(1, kAction, {})}, true},
        {"WRITE to all, unanswered", {Build(kBroadcastId, kWrite, {kReturnDelayTime, 100})}, true},
        {"SYNC WRITE with a block for it",
         {Build(kBroadcastId, kSyncWrite, {kReturnDelayTime, 1, 1, 9})}, true},
        {"SYNC WRITE for others", {Build(kBroadcastId, kSyncWrite, {kReturnDelayTime, 1, 2, 9})},
         false},
        {"WRITE to another servo", {Build(2, kWrite, {kReturnDelayTime, 100})}, false},
    };
    for (const Case& c : cases) {
        SimServoConfig config = Config();
        config.eepromBusyMs = 40;
        CSimServo servo(config, 1);
        for (const Bytes& packet : c.packets)
            for (uint8_t byte : packet) servo.OnByte(byte);
        EXPECT_EQ(servo.TakeEepromBusy(), c.busy ? 40ms : 0ms) << c.what;
        // Taking the time also clears it, so one write cannot make the servo deaf twice.
        EXPECT_EQ(servo.TakeEepromBusy(), 0ms) << c.what << ": reported once";
    }
    CSimServo quick(Config(), 1);
    for (uint8_t byte : Build(1, kWrite, {kReturnDelayTime, 100})) quick.OnByte(byte);
    EXPECT_EQ(quick.TakeEepromBusy(), 0ms) << "no busy time configured";
}

TEST_F(SimServoTest, MovesTowardTheGoalAtMovingSpeedAndStops) {
    CSimServo servo(Config(), 1);
    Send(servo, kWrite, {kGoalPosition, 0x2C, 0x03, 100, 0});  // 812 at speed 100
    servo.Advance(500ms);
    EXPECT_NEAR(Word(servo, kPresentPosition), 512 + 113, 3);  // 100 × 2.27 units/s
    EXPECT_EQ(Signed(servo, kPresentSpeed), 100);
    EXPECT_GT(Signed(servo, kPresentLoad), 0);
    EXPECT_EQ(servo.Table()[SimTable::kMoving], 1);
    // 187 units are left at 227 units/s, about 0.8 s, so 2 s leave ample time to arrive and stop.
    servo.Advance(2s);
    EXPECT_EQ(Word(servo, kPresentPosition), 812);
    EXPECT_EQ(Signed(servo, kPresentSpeed), 0);
    EXPECT_EQ(servo.Table()[SimTable::kMoving], 0);

    // Acceleration 1 (500 units/s²): 100 ms after the start the speed is still building up.
    Send(servo, kWrite, {kAcceleration, 1, 1});
    // The goal is 256, and the speed 0 written behind it means full speed, so the acceleration is
    // what limits the motion.
    Send(servo, kWrite, {kGoalPosition, 0x00, 0x01, 0, 0});
    servo.Advance(100ms);
    // 500 units/s² for 0.1 s give 50 units/s; divided by 2.27 units/s per step of the register,
    // that is 22.
    EXPECT_NEAR(Signed(servo, kPresentSpeed), -22, 2);  // 50 units/s, toward lower positions

    // A goal behind the moving output: it brakes, turns and goes there, never jumping.
    Send(servo, kWrite, {kAcceleration, 0, 0});
    Send(servo, kWrite, {kGoalPosition, 0xFF, 0x03, 0, 0});  // 1023 at full speed
    servo.Advance(100ms);
    const int before = Word(servo, kPresentPosition);
    Send(servo, kWrite, {kGoalPosition, 0x00, 0x01, 0, 0});  // back to 256
    servo.Advance(1ms);
    // Even at full speed 1 ms covers only about 2.3 units, so a larger difference would be a jump.
    EXPECT_NEAR(Word(servo, kPresentPosition), before, 3);
    servo.Advance(500ms);
    EXPECT_EQ(Word(servo, kPresentPosition), 256);
}

TEST_F(SimServoTest, MotorModeTurnsEndlesslyInTheCommandedDirection) {
    CSimServo servo(Config(), 1);
    // Writes both angle limits, two bytes each. Both at 0 select the endless turning of motor
    // mode, where Moving Speed sets the direction too.
    Send(servo, kWrite, {kCwAngleLimit, 0, 0, 0, 0});
    Send(servo, kWrite, {kTorqueEnable, 1});
    Send(servo, kWrite, {kMovingSpeed, 0xFF, 0x07});  // 1023 backwards
    int wraps = 0, previous = Word(servo, kPresentPosition);
    for (int i = 0; i < 100; ++i) {
        servo.Advance(10ms);
        int position = Word(servo, kPresentPosition);
        // A 10 ms step is about 23 units downward, far less than a turn, so a position that rises
        // means the output has passed 0 and come in again at the top.
        if (position > previous) ++wraps;
        previous = position;
    }
    // Without wrapping the output would end at 512 - 2322 = -1810: past 0 and past one further
    // turn, but not a third time.
    EXPECT_EQ(wraps, 2);  // 1 s at 2322 units/s from 512
    EXPECT_EQ(Signed(servo, kPresentSpeed), -1023);
}

TEST_F(SimServoTest, FreeOutputDriftsReproduciblyAndCanBeSetByHand) {
    auto path = [](uint64_t seed) {
        // A new servo for each call leaves the seed as the only thing that can make two paths
        // differ.
        CSimServo servo(Config(20), seed);
        std::vector<int> positions;
        for (int i = 0; i < 20; ++i) {
            servo.Advance(250ms);
            positions.push_back(Word(servo, kPresentPosition));
        }
        return positions;
    };
    EXPECT_EQ(path(5), path(5));
    EXPECT_NE(path(5), path(6));
    auto drifted = path(5);
    // A motionless output would also pass the step limit below, so this makes sure that it drifted
    // at all.
    EXPECT_NE(*std::min_element(drifted.begin(), drifted.end()), *std::max_element(drifted.begin(), drifted.end()));
    // 20 units/s over 250 ms are 5 units; the sixth allows for rounding to whole positions.
    for (size_t i = 1; i < drifted.size(); ++i)
        EXPECT_LE(std::abs(drifted[i] - drifted[i - 1]), 6) << "at most 20 units/s";

    CSimServo still(Config(0), 1);
    still.SetPosition(300);
    still.Advance(1s);
    EXPECT_EQ(Word(still, kPresentPosition), 300);
    Send(still, kWrite, {kTorqueEnable, 1});  // with torque the servo holds its goal again
    still.Advance(1s);
    // SetPosition moved the output but not the goal, which is still 512.
    EXPECT_EQ(Word(still, kPresentPosition), 512);
}

// A hand moves the free output along its path, counted from the moment it took it: every
// millisecond where the path says, whatever the drift; with torque on the motor holds the goal,
// and once the torque is off again the output is where the path has got to meanwhile.
TEST_F(SimServoTest, AHandMovesTheFreeOutputAlongItsPath) {
    std::string why;
    const auto points = SimHandPath::FromPoints({{0, 100}, {1000, 900}, {1500, 900}}, &why);
    ASSERT_TRUE(points) << why;
    struct Case {
        const char* what;
        SimHandPath path;
        std::vector<std::pair<int, int>> expected;  // ms after the hand took it, position
    };
    // Sine and triangle take amplitude and period and swing around 512, where the servo starts: a
    // quarter period (500 ms) in, both are at 712. The points are joined by straight lines, 0.8
    // units per ms at first (1 ms: 100.8, read as 101), and the last one holds after the path's
    // end.
    const Case cases[] = {
        {"sine", SimHandPath::Sine(200, 2000), {{500, 712}, {1000, 512}, {1500, 312}, {2000, 512}}},
        {"triangle", SimHandPath::Triangle(200, 2000), {{250, 612}, {500, 712}, {1000, 512}, {1500, 312}}},
        {"points", *points, {{1, 101}, {250, 300}, {500, 500}, {1200, 900}, {5000, 900}}},
    };
    for (const Case& c : cases) {
        CSimServo servo(Config(50), 3);  // a drift that the hand overrides
        servo.SetHand(c.path);
        int at = 0;
        for (auto [ms, position] : c.expected) {
            // Expected times count from SetHand, while Advance takes a step, hence the difference
            // to the previous time.
            servo.Advance(std::chrono::milliseconds(ms - at));
            at = ms;
            EXPECT_NEAR(Word(servo, kPresentPosition), position, 1) << c.what << " at " << ms << " ms";
        }
    }

    CSimServo held(Config(), 1);
    held.SetHand(SimHandPath::Triangle(200, 2000));
    Send(held, kWrite, {kTorqueEnable, 1});
    held.Advance(500ms);
    // The free triangle would be at 712 after these 500 ms.
    EXPECT_EQ(Word(held, kPresentPosition), 512) << "the motor holds its goal against the hand";
    Send(held, kWrite, {kTorqueEnable, 0});
    held.Advance(1000ms);  // 1.5 s into the path
    // The path's time ran on while the motor held: 500 + 1000 ms is its low point, 312. Had it
    // paused, the output would be at 512, the path's place at 1000 ms.
    EXPECT_NEAR(Word(held, kPresentPosition), 312, 1);
    held.SetHand(std::nullopt);
    held.Advance(1000ms);
    // Had the hand stayed, the path would be at 2500 ms by now, back up at 712.
    EXPECT_NEAR(Word(held, kPresentPosition), 312, 1) << "let go: it stays (no drift)";
}

TEST_F(SimServoTest, TemperatureRisesWithLoad) {
    CSimServo servo(Config(), 1);
    Send(servo, kWrite, {kCwAngleLimit, 0, 0, 0, 0});
    Send(servo, kWrite, {kTorqueEnable, 1});
    // Full speed forwards in motor mode keeps the motor loaded with no goal to reach, so it can
    // warm up for a whole simulated minute.
    Send(servo, kWrite, {kMovingSpeed, 0xFF, 0x03});
    for (int i = 0; i < 6; ++i) servo.Advance(10s);
    int warmed = servo.Table()[kPresentTemperature];
    EXPECT_GT(warmed, 31);
    Send(servo, kWrite, {kTorqueEnable, 0});
    for (int i = 0; i < 6; ++i) servo.Advance(10s);
    EXPECT_LT(servo.Table()[kPresentTemperature], warmed);
}
