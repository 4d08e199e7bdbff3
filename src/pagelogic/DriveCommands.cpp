// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveCommands.h"

#include "ControlTable.h"

namespace DriveCommands {

using namespace ControlTable;

namespace {

// |value| without overflow for the most negative int, cut to 16 bits.
uint16_t Magnitude16(int value) {
    // Negating as unsigned is defined for every value: -300 gives 300. The most negative int gives
    // 2^31, whose low 16 bits are 0.
    const auto u = static_cast<uint32_t>(value);
    return static_cast<uint16_t>(value < 0 ? 0u - u : u);
}

}  // namespace

std::array<uint8_t, 5> GoalPosition(int position, int speed) {
    // A negative position wraps: -1 goes out as 0xFF 0xFF.
    const auto p = static_cast<uint16_t>(position);
    const uint16_t s = Magnitude16(speed);
    return {kGoalPosition, Low(p), High(p), Low(s), High(s)};
}

std::array<uint8_t, 5> Centre(int speed) { return GoalPosition(kCentre, speed); }

std::array<uint8_t, 3> MovingSpeed(int speed) {
    const uint16_t m = Magnitude16(speed);
    // For -300 the magnitude is 0x012C, so the bytes are 0x2C and 0x01 | 0x04 = 0x05.
    const uint8_t direction = speed < 0 ? High(kDirectionBit) : 0;
    return {kMovingSpeed, Low(m), static_cast<uint8_t>(High(m) | direction)};
}

// 512 becomes 1536, sent as 0x00 0x06. From -1 to -1024 bit 10 is already set in two's complement,
// so the value is unchanged and MovingSpeed adds the direction.
std::array<uint8_t, 3> ReverseMovingSpeed(int speed) { return MovingSpeed(speed | kDirectionBit); }

std::array<uint8_t, 3> Stop() { return MovingSpeed(0); }

std::array<uint8_t, 5> ServoMode() {
    constexpr int kCcwMax = 1023;
    // The zeros are the CW limit; 1023 follows as 0xFF 0x03.
    return {kCwAngleLimit, 0, 0, Low(kCcwMax), High(kCcwMax)};
}

std::array<uint8_t, 5> MotorMode() { return {kCwAngleLimit, 0, 0, 0, 0}; }

std::array<uint8_t, 2> TorqueEnable(bool on) {
    return {kTorqueEnable, static_cast<uint8_t>(on ? 1 : 0)};
}

}  // namespace DriveCommands
