// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncWrite.h"

#include <algorithm>
#include <cstdlib>

#include "ControlTable.h"
#include "ServoPacket.h"

namespace SyncWrite {

// Cuts the ID list into runs and encodes each as one broadcast packet, giving every servo the same
// position and speed magnitude. An empty list gives no packets.
std::vector<std::vector<uint8_t>> Build(std::span<const uint8_t> ids, int position, int speed) {
    using namespace ControlTable;
    int magnitude = std::abs(speed);
    std::vector<std::vector<uint8_t>> packets;
    for (size_t first = 0; first < ids.size(); first += kMaxServosPerPacket) {
        // The last run takes what is left: 120 IDs make packets of 50, 50 and 20.
        size_t count = std::min<size_t>(kMaxServosPerPacket, ids.size() - first);
        // With these two bytes and five per servo, a full packet has 252 parameters, within the
        // limit of ServoPacket::Build.
        std::vector<uint8_t> parameters{kGoalPosition, 4};
        for (size_t i = first; i < first + count; ++i) {
            parameters.insert(parameters.end(), {ids[i], Low(position), High(position),
                                                 Low(magnitude), High(magnitude)});
        }
        packets.push_back(
            ServoPacket::Build(ServoPacket::kBroadcastId, ServoPacket::kSyncWrite, parameters));
    }
    return packets;
}

}  // namespace SyncWrite
