// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The synchronised write of Goal Position and Moving Speed to a list of servos: SYNC WRITE to the
// broadcast ID, start address 30, four data bytes per servo (ID, position low/high, speed
// low/high). The speed is sent as its magnitude. One LEN byte counts at most 50 servos, so a
// longer list becomes several packets of at most 50 servos each, in list order.
namespace SyncWrite {

constexpr int kMaxServosPerPacket = 50;

std::vector<std::vector<uint8_t>> Build(std::span<const uint8_t> ids, int position, int speed);

}  // namespace SyncWrite
