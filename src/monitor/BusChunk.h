// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "IBusTap.h"

// Bytes the port wrote or read in one go, as the packet ring hands them to the monitor's thread.
struct BusChunk {
    IBusTap::Direction direction = IBusTap::Direction::kWritten;
    uint32_t baud = 0;
    std::chrono::steady_clock::time_point when;
    std::chrono::system_clock::time_point wall;
    // The ring was full just before and dropped bytes of this direction: the stream has a hole.
    bool afterLoss = false;
    std::vector<uint8_t> bytes;
};
