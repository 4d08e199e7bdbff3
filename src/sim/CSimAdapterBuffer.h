// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// The receiving side of a USB serial adapter: what it takes off the line reaches the program in
// USB packets, not byte by byte. A packet is handed on when the adapter's latency timer has run
// out since its first byte was taken, or at once when it is full (62 bytes, an FTDI chip's 64
// less its two status bytes). Without a latency (0) every byte is handed on at once.
//
// SetLatency and Latency from any thread; Add, Release and Clear on the bus thread only (Clear
// also while the bus thread is not running).
class CSimAdapterBuffer {
public:
    using Clock = std::chrono::steady_clock;
    using Writer = std::function<void(const std::vector<uint8_t>& bytes)>;
    static constexpr size_t kPacketSize = 62;

    void SetLatency(std::chrono::milliseconds latency);
    std::chrono::milliseconds Latency() const;

    // Bytes taken off the line at now. Full packets (and, without a latency, everything) are
    // written at once.
    void Add(const std::vector<uint8_t>& bytes, Clock::time_point now, const Writer& write);
    // Writes the packet being filled when its time has come; returns when it will come
    // (max() when nothing is held).
    Clock::time_point Release(Clock::time_point now, const Writer& write);
    // Drops what is held.
    void Clear() { m_held.clear(); }

private:
    std::atomic<int64_t> m_latencyMs{0};
    std::vector<uint8_t> m_held;  // the packet being filled
    Clock::time_point m_firstTaken{};
};
