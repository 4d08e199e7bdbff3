// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncWrite.h"

#include <algorithm>
#include <cstdlib>

#include "ControlTable.h"
#include "ServoPacket.h"

namespace SyncWrite {

namespace {

// Packets of at most kMaxServosPerPacket blocks of dataLength bytes at address; block(i) appends
// the i-th servo's ID and data.
template <typename Block>
std::vector<std::vector<uint8_t>> Packets(uint8_t address, uint8_t dataLength, size_t servos, Block block) {
    std::vector<std::vector<uint8_t>> packets;
    // 120 servos make blocks 0..49, 50..99 and 100..119; none make no packet at all.
    for (size_t first = 0; first < servos; first += kMaxServosPerPacket) {
        const size_t end = std::min<size_t>(servos, first + kMaxServosPerPacket);
        // Address and length lead every packet, so the list starts afresh each time. Fifty goals
        // fill 2 + 50 * 5 = 252 parameters, and Build throws above 253.
        std::vector<uint8_t> parameters{address, dataLength};
        for (size_t i = first; i < end; ++i) block(i, parameters);
        packets.push_back(ServoPacket::Build(ServoPacket::kBroadcastId, ServoPacket::kSyncWrite, parameters));
    }
    return packets;
}

}  // namespace

std::vector<std::vector<uint8_t>> Build(std::span<const Goal> goals) {
    using namespace ControlTable;
    // The 4 must match the data bytes appended after each ID, because servos find their block by
    // that length.
    return Packets(kGoalPosition, 4, goals.size(), [&](size_t i, std::vector<uint8_t>& parameters) {
        const Goal& goal = goals[i];
        // The sign is dropped before the split into bytes: -300 goes out as 300.
        const int magnitude = std::abs(goal.speed);
        parameters.insert(parameters.end(), {goal.id, Low(goal.position), High(goal.position), Low(magnitude),
                                             High(magnitude)});
    });
}

std::vector<std::vector<uint8_t>> Build(std::span<const uint8_t> ids, int position, int speed) {
    // Repeats one goal per ID, so splitting and byte order stay in the other Build.
    std::vector<Goal> goals;
    for (uint8_t id : ids) goals.push_back({id, position, speed});
    return Build(goals);
}

std::vector<std::vector<uint8_t>> BuildByte(uint8_t address, std::span<const uint8_t> ids, uint8_t value) {
    // Blocks are two bytes here, yet the limit of 50 servos still applies.
    return Packets(address, 1, ids.size(), [&](size_t i, std::vector<uint8_t>& parameters) {
        parameters.insert(parameters.end(), {ids[i], value});
    });
}

}  // namespace SyncWrite
