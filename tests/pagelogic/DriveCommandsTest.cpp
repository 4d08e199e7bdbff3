// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "DriveCommands.h"

using Bytes = std::vector<uint8_t>;
using namespace DriveCommands;

namespace {

// Copies the bytes into a vector because commands differ in length: TorqueEnable gives two bytes,
// MovingSpeed three and GoalPosition five, and one Case table has to hold them all.
template <size_t N>
Bytes Of(const std::array<uint8_t, N>& parameters) {
    return Bytes(parameters.begin(), parameters.end());
}

// The expected bytes are written out by hand, starting with the register address, so a row doesn't
// depend on the code it checks.
struct Case {
    const char* what;
    Bytes actual;
    Bytes expected;
};

// EXPECT_EQ lets the later rows run after a mismatch, and the trace puts the row's description
// into the failure message.
void Check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
}

}  // namespace

// Goal Position then Moving Speed at address 30: the speed goes as its magnitude, never with the
// direction bit; numbers beyond 16 bits keep their low 16 bits.
TEST(DriveCommandsTest, GoalPositionWithSpeed) {
    // Words go low byte first: 300 is 0x012C, sent as 2C 01. 70000 - 65536 = 4464 = 0x1170, sent
    // as 70 11. INT_MIN has no positive counterpart in an int, but its low 16 bits are zero, hence
    // 00 00.
    Check({
        {"position slider 100, speed slider 300",
         Of(GoalPosition(100, 300)),
         {0x1E, 0x64, 0x00, 0x2C, 0x01}},
        {"swing to position 2 at the default speed",
         Of(GoalPosition(700, 512)),
         {0x1E, 0xBC, 0x02, 0x00, 0x02}},
        {"mode demo phase A", Of(GoalPosition(612, kCentre)), {0x1E, 0x64, 0x02, 0x00, 0x02}},
        {"mode demo phase B", Of(GoalPosition(412, kCentre)), {0x1E, 0x9C, 0x01, 0x00, 0x02}},
        {"negative speed: magnitude only",
         Of(GoalPosition(300, -512)),
         {0x1E, 0x2C, 0x01, 0x00, 0x02}},
        {"centre at speed 0", Of(Centre(0)), {0x1E, 0x00, 0x02, 0x00, 0x00}},
        {"centre in motor mode at -200", Of(Centre(-200)), {0x1E, 0x00, 0x02, 0xC8, 0x00}},
        {"position beyond 16 bits", Of(GoalPosition(70000, 70000)), {0x1E, 0x70, 0x11, 0x70, 0x11}},
        {"negative position", Of(GoalPosition(-1, 0)), {0x1E, 0xFF, 0xFF, 0x00, 0x00}},
        {"most negative speed", Of(GoalPosition(0, INT_MIN)), {0x1E, 0x00, 0x00, 0x00, 0x00}},
    });
}

// Moving Speed at address 32: magnitude, plus bit 10 (0x04 of the high byte) when negative.
TEST(DriveCommandsTest, SignMagnitudeMovingSpeed) {
    // For -300 the high byte is 0x01 | 0x04 = 0x05. For -70000 the magnitude is cut to 0x1170
    // first and the direction bit joins afterwards, giving 0x15. ReverseMovingSpeed sets the bit
    // whatever the sign of its argument, so 100 and -100 give the same bytes and even 0 carries
    // it.
    Check({
        {"speed slider dragged to 700", Of(MovingSpeed(700)), {0x20, 0xBC, 0x02}},
        {"motor mode at -300", Of(MovingSpeed(-300)), {0x20, 0x2C, 0x05}},
        {"-100", Of(MovingSpeed(-100)), {0x20, 0x64, 0x04}},
        {"high speed -200 in phase A", Of(MovingSpeed(-200)), {0x20, 0xC8, 0x04}},
        {"high speed 200 in phase A", Of(MovingSpeed(200)), {0x20, 0xC8, 0x00}},
        {"full reverse", Of(MovingSpeed(-1023)), {0x20, 0xFF, 0x07}},
        {"full forward", Of(MovingSpeed(1023)), {0x20, 0xFF, 0x03}},
        {"stop", Of(Stop()), {0x20, 0x00, 0x00}},
        {"beyond 16 bits, negative", Of(MovingSpeed(-70000)), {0x20, 0x70, 0x15}},
        {"most negative int", Of(MovingSpeed(INT_MIN)), {0x20, 0x00, 0x04}},
        {"phase B low speed 100", Of(ReverseMovingSpeed(100)), {0x20, 0x64, 0x04}},
        {"phase B low speed -100", Of(ReverseMovingSpeed(-100)), {0x20, 0x64, 0x04}},
        {"phase B low speed 0", Of(ReverseMovingSpeed(0)), {0x20, 0x00, 0x04}},
    });
}

// The mode is nothing but the pair of angle limits at address 6: 0 and 1023 (FF 03) select servo
// mode, two zeros select motor mode.
TEST(DriveCommandsTest, ModesAndTorque) {
    Check({
        {"servo mode", Of(ServoMode()), {0x06, 0x00, 0x00, 0xFF, 0x03}},
        {"motor mode", Of(MotorMode()), {0x06, 0x00, 0x00, 0x00, 0x00}},
        {"torque on", Of(TorqueEnable(true)), {0x18, 0x01}},
        {"torque off", Of(TorqueEnable(false)), {0x18, 0x00}},
    });
}
