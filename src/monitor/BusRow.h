// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "IBusTap.h"

// One row of the packet monitor as the splitter cuts it from one direction's byte stream.
struct BusRow {
    enum class Kind {
        kPacket,   // FF FF ID LEN instruction-or-ERR parameters checksum
        kXmodem,   // SOH n ~n, 128 data bytes, CRC-16 high and low
        kControl,  // one byte of the upload's handshake standing alone (ACK, NAK, EOT, CAN, C, d)
        kNoise,    // bytes that form none of these: noise, a boot loader's text, a packet cut short
    };

    Kind kind = Kind::kNoise;
    IBusTap::Direction direction = IBusTap::Direction::kWritten;
    uint32_t baud = 0;
    std::chrono::steady_clock::time_point first;  // the chunk that brought the first byte
    std::chrono::steady_clock::time_point last;   // the chunk that brought the last byte
    std::chrono::system_clock::time_point wall;   // wall clock of first
    std::vector<uint8_t> bytes;
    bool intact = false;  // a packet's checksum or a block's CRC and complement are right
};
