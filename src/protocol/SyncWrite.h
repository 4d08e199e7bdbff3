// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The synchronised write: one SYNC WRITE to the broadcast ID carries the same registers for many
// servos, each servo's block led by its ID, and every servo takes its own block at the same byte.
// One LEN byte counts at most 50 servos of Goal Position and Moving Speed, so a longer list
// becomes several packets of at most 50 servos each, in list order.
namespace SyncWrite {

constexpr int kMaxServosPerPacket = 50;

// One servo's goal: Goal Position and Moving Speed (sent as its magnitude; 0 is full speed).
struct Goal {
    uint8_t id;
    int position;
    int speed;
};

// Goal Position and Moving Speed (start address 30, four data bytes per servo), each servo its own.
std::vector<std::vector<uint8_t>> Build(std::span<const Goal> goals);
// The same position and speed for every servo of ids.
std::vector<std::vector<uint8_t>> Build(std::span<const uint8_t> ids, int position, int speed);
// One byte register (Torque Enable) set to value on every servo of ids.
std::vector<std::vector<uint8_t>> BuildByte(uint8_t address, std::span<const uint8_t> ids, uint8_t value);

}  // namespace SyncWrite
