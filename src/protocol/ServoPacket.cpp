// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServoPacket.h"

#include <algorithm>
#include <stdexcept>

namespace ServoPacket {

// Assembles servo bus frames and renders them as text, without keeping state. Build lays out
// header, ID, LEN, instruction and parameters, and calls Checksum last because the sum runs over
// the bytes already placed after the header.
const char* InstructionName(uint8_t instruction) {
    switch (instruction) {
        case kPing: return "PING";
        case kRead: return "READ";
        case kWrite: return "WRITE";
        case kRegWrite: return "REG WRITE";
        case kAction: return "ACTION";
        case kReset: return "RESET";
        case kBoot: return "BOOT";
        case kSyncWrite: return "SYNC WRITE";
        default: return nullptr;
    }
}

std::string Hex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (uint8_t byte : bytes) {
        // The blank goes in front of the second and later pairs, so the text has none at either
        // end and an empty span gives an empty text.
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

uint8_t Checksum(const uint8_t* bytes, int count) {
    uint8_t sum = 0;
    for (int i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return static_cast<uint8_t>(~sum);
}

std::vector<uint8_t> Build(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters) {
    // Checked before LEN is narrowed to a byte: 254 parameters would make it 256, which wraps to
    // 0.
    if (parameters.size() > kMaxParameters)
        throw std::length_error("servo packet: more parameters than LEN can count");
    const size_t len = parameters.size() + 2;
    std::vector<uint8_t> packet(len + 4);
    packet[0] = kHeader;
    packet[1] = kHeader;
    packet[2] = id;
    packet[3] = static_cast<uint8_t>(len);
    packet[4] = instruction;
    std::copy(parameters.begin(), parameters.end(), packet.begin() + 5);
    // ID through last parameter is len + 1 bytes. A PING to ID 1 sums 01 02 01 to 04, and its
    // complement FB lands at index 5.
    packet[len + 3] = Checksum(&packet[2], static_cast<int>(len) + 1);
    return packet;
}

}  // namespace ServoPacket
