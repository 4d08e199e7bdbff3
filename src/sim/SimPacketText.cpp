// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimPacketText.h"

#include <cstdio>

#include "CSimBootLoader.h"
#include "Crc16Xmodem.h"
#include "ServoPacket.h"

namespace SimPacketText {
namespace {

// Turns one group of bytes into a line of trace text. Describe tries the shapes in turn: a whole
// servo packet, a single byte, an XMODEM block, and otherwise "raw". This check is also what lets
// Packet index and subtract without tests of its own, because it proves that there are at least 6
// bytes and that the length byte agrees with the size.
bool IsPacket(std::span<const uint8_t> b) {
    return b.size() >= 6 && b[0] == ServoPacket::kHeader && b[1] == ServoPacket::kHeader &&
           b.size() == b[3] + 4u;
}

std::string Packet(std::span<const uint8_t> b, bool fromServos) {
    std::string text = (fromServos ? "← " : "→ ") + std::to_string(b[2]) + " ";
    // Leaves out the five bytes before the parameters and the checksum after them: a packet of 8
    // bytes has 2 parameters, one of 6 has none.
    auto parameters = b.subspan(5, b.size() - 6);
    if (fromServos) {
        text += "ERR " + ServoPacket::Hex(b.subspan(4, 1));
        if (!parameters.empty()) text += " " + ServoPacket::Hex(parameters);
    } else {
        const char* name = ServoPacket::InstructionName(b[4]);
        text += name ? name : "instruction " + std::to_string(b[4]);
        for (uint8_t p : parameters) text += " " + std::to_string(p);
    }
    // The sum runs from the ID to the last parameter, so the two header bytes and the checksum
    // itself are left out: 5 bytes of a packet of 8.
    if (ServoPacket::Checksum(&b[2], static_cast<int>(b.size()) - 3) != b.back())
        text += " (bad checksum)";
    return text;
}

std::string Single(uint8_t byte, bool fromServos) {
    std::string arrow = fromServos ? "← " : "→ ";
    switch (byte) {
        case CSimBootLoader::kDownloadRequest: return arrow + "download request 'd'";
        case CSimBootLoader::kReady: return arrow + "ready 'C'";
        case CSimBootLoader::kAck: return arrow + "ACK";
        case CSimBootLoader::kNak: return arrow + "NAK";
        case CSimBootLoader::kEot: return arrow + "EOT";
        default: return arrow + "raw";
    }
}

}  // namespace


std::string Describe(std::span<const uint8_t> b, bool fromServos) {
    if (IsPacket(b)) return Packet(b, fromServos);
    if (b.size() == 1) return Single(b[0], fromServos);
    // The size is compared first, so b[0] is not read when the group is empty.
    if (b.size() == CSimBootLoader::kBlockSize && b[0] == CSimBootLoader::kSoh) {
        constexpr size_t kData = XmodemBytes::kData, kCrc = 3 + kData;  // after SOH, number, complement
        // The CRC covers the data alone and is sent high byte first; with 128 data bytes it is at
        // offsets 131 and 132.
        bool crcOk = Crc16Xmodem(&b[3], kData) == ((b[kCrc] << 8) | b[kCrc + 1]);
        return std::string(fromServos ? "← " : "→ ") + "XMODEM block " + std::to_string(b[1]) +
               (crcOk ? " (CRC ok)" : " (CRC bad)");
    }
    return fromServos ? "← raw" : "→ raw";
}

}  // namespace SimPacketText
