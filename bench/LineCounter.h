// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "IBusTap.h"
#include "ServoPacket.h"

// Counts what the writer put on the line: sample requests (READ from 30) and swing goals (a goal
// WRITE, or a broadcast REG WRITE).
class LineCounter : public IBusTap {
public:
    void OnBusBytes(Direction direction, const uint8_t* bytes, size_t length, std::chrono::steady_clock::time_point,
                    uint32_t) override {
        if (direction != Direction::kWritten || length < 6) return;
        if (bytes[4] == ServoPacket::kRead && bytes[5] == 30) ++requests;
        if ((bytes[4] == ServoPacket::kWrite && bytes[5] == 30) || bytes[4] == ServoPacket::kRegWrite) ++goals;
    }
    std::atomic<uint64_t> requests{0}, goals{0};
};
