// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// One group of bytes on the simulated wire: a packet, an XMODEM block, a single control byte.
struct SimTraceEntry {
    std::chrono::nanoseconds time;  // when its last byte had crossed the wire, since Start
    bool fromServos;                // false: sent by the program, true: answered by the servos
    uint32_t baud;                  // line speed of the bytes
    std::vector<uint8_t> bytes;
    std::string text;               // decoded, e.g. "→ 1 READ 36 8"

    // "  12.345678 s  1000000  → 1 READ 36 8  [FF FF 01 04 02 24 08 CC]"
    std::string Line() const;
};

// The packet monitor of the simulated bus. The bus thread reports every byte in both directions;
// the program's bytes are split into packets, XMODEM blocks and single bytes (a change of line
// speed or a pause of 5 ms also ends a group). Entries are kept (the newest 10000) for Entries()
// and handed to the sink, on the bus thread, without any lock held — a sink may call back into
// the bus, and Stop() from the sink only asks the bus to stop.
//
// The entries show the wire: each byte as it was on it, corrupted if the line's noise corrupted
// it, at the time it had crossed it. An adapter's latency (CSimBus::SetLatency) delays only what
// the program reads, not the entries, so a program sees an answer up to the latency later than
// its entry's time.
class CSimTrace {
public:
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(const SimTraceEntry&)>;
    static constexpr size_t kKept = 10000;

    // Any thread.
    void SetSink(Sink sink);
    std::vector<SimTraceEntry> Entries() const;
    void Clear();
    // The moment the entries' times count from (the bus's start).
    Clock::time_point Origin() const;

    // Bus thread.
    void Restart(Clock::time_point origin);
    void ProgramByte(Clock::time_point time, uint32_t baud, uint8_t byte);
    void ServoBytes(Clock::time_point time, uint32_t baud, const std::vector<uint8_t>& bytes);
    // Ends a group of the program's bytes that has paused; returns when to look again
    // (max() when nothing is open).
    Clock::time_point FlushIdle(Clock::time_point now);

private:
    bool GroupComplete() const;
    void Flush();
    void Add(Clock::time_point time, bool fromServos, uint32_t baud, std::vector<uint8_t> bytes);

    mutable std::mutex m_lock;  // m_entries, m_sink, m_origin
    std::deque<SimTraceEntry> m_entries;
    Sink m_sink;

    // Bus thread only.
    Clock::time_point m_origin{};
    std::vector<uint8_t> m_group;
    uint32_t m_groupBaud = 0;
    Clock::time_point m_groupTime{};
};
