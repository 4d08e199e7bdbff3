// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "BusRow.h"

// A row as the monitor shows it: the bytes the splitter cut, what they are, and their text.
struct MonitorRow {
    BusRow row;
    std::optional<uint8_t> id;           // packets: the ID byte
    std::optional<uint8_t> instruction;  // requests: theirs; replies: their request's, if paired
    std::optional<uint8_t> readFrom;     // replies paired with a READ: the address it read from
    bool echo = false;                   // a written packet heard back
    std::optional<std::chrono::microseconds> latency;  // replies: since their request's last byte
    std::string decoded;
};
