// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// The WRITE parameters that the Control page, the speed/position and swing panels and the Demo
// page share, address first, ready for SendPacket(id, ServoPacket::kWrite, ...). Two-byte values
// go low byte first. Numbers are not range-checked: a position goes out as its low 16 bits and a
// speed as the low 16 bits of its absolute value.
namespace DriveCommands {

constexpr int kCentre = 512;  // Goal Position of the middle; also the demos' Moving Speed

// The streams of values a slider sends while it is dragged (see CBusSender::SendStream): leaving
// the page lets only the newest of each go out.
constexpr uint32_t kSpeedStream = 1;
constexpr uint32_t kPositionStream = 2;

// Goal Position (30) and Moving Speed (32) in one packet: position low, high; |speed| low, high.
// The speed carries no direction bit.
std::array<uint8_t, 5> GoalPosition(int position, int speed);
// Goal Position 512 at |speed|.
std::array<uint8_t, 5> Centre(int speed);
// Moving Speed (32) in sign-magnitude: |speed| low, high, and bit 10 (0x04 of the high byte)
// added when speed is negative.
std::array<uint8_t, 3> MovingSpeed(int speed);
// Moving Speed with bit 10 set whatever the sign of speed: the reverse turn of the mode demo.
std::array<uint8_t, 3> ReverseMovingSpeed(int speed);
// Moving Speed 0.
std::array<uint8_t, 3> Stop();
// Both angle limits (6..9): CW 0 with CCW 1023 is servo mode, both 0 is motor mode.
std::array<uint8_t, 5> ServoMode();
std::array<uint8_t, 5> MotorMode();
// Torque Enable (24): 1 drives the motor, 0 lets it turn freely.
std::array<uint8_t, 2> TorqueEnable(bool on);

}  // namespace DriveCommands
