// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimTransmitter.h"

#include <algorithm>

namespace {
// Turns the servos' answers to one command into timed traffic on a shared line. Schedule merges
// the answers, passes them through the line noise and queues them behind earlier transmissions.
// Release, called with the current time, hands out what has crossed by then and returns when to
// call again.
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr auto kChunkTime = std::chrono::milliseconds(1);

std::chrono::nanoseconds EarliestDelay(const std::vector<CSimTransmitter::Answer>& answers) {
    std::chrono::nanoseconds earliest = std::chrono::nanoseconds::max();
    for (const auto& answer : answers) earliest = std::min(earliest, answer.delay);
    return earliest;
}

}  // namespace

std::chrono::nanoseconds CSimTransmitter::ByteTime(uint32_t baud) {
    // At 1000000 baud a byte takes 10000 ns. A rate of 0 counts as 1, which avoids a division by
    // zero.
    return std::chrono::nanoseconds(1'000'000'000LL * kBitsPerByte / std::max<uint32_t>(baud, 1));
}

std::vector<uint8_t> CSimTransmitter::WiredAnd(const std::vector<Answer>& answers,
                                               std::chrono::nanoseconds byteTime) {
    if (answers.empty()) return {};
    const auto first = EarliestDelay(answers);
    std::vector<uint8_t> wire;
    for (const Answer& answer : answers) {
        // Offsets round down to whole byte times: with 10 us per byte, delays of 500 and 525 us
        // put the second answer 2 bytes in.
        size_t offset = static_cast<size_t>((answer.delay - first) / byteTime);
        if (wire.size() < offset + answer.bytes.size()) wire.resize(offset + answer.bytes.size(), 0xFF);
        // A 0 bit wins, so 01 over 02 reads 00. The FF filler is the idle line and leaves a lone
        // answer unchanged.
        for (size_t i = 0; i < answer.bytes.size(); ++i) wire[offset + i] &= answer.bytes[i];
    }
    return wire;
}

CSimTransmitter::Clock::time_point CSimTransmitter::Schedule(Clock::time_point commandEnd,
                                                             const std::vector<Answer>& answers,
                                                             uint32_t baud, CSimLineNoise& line) {
    if (answers.empty()) return commandEnd;
    Transmission t;
    t.byteTime = ByteTime(baud);
    t.baud = baud;
    t.bytes = WiredAnd(answers, t.byteTime);
    line.Cross(t.bytes);
    // An answer cannot start while an earlier transmission still holds the line.
    t.start = std::max(commandEnd + EarliestDelay(answers), m_lineFree);
    m_lineFree = t.start + t.byteTime * static_cast<int64_t>(t.bytes.size());
    m_pending.push_back(std::move(t));
    return m_lineFree;
}

CSimTransmitter::Clock::time_point CSimTransmitter::Release(Clock::time_point now, const Writer& write,
                                                      const Writer& sent) {
    while (!m_pending.empty()) {
        Transmission& t = m_pending.front();
        // About 1 ms of bytes at a time: 100 at 1000000 baud, and at least one at slow rates,
        // where the division gives 0.
        const size_t chunk = std::max<size_t>(1, static_cast<size_t>(kChunkTime / t.byteTime));
        const size_t wanted = std::min(t.bytes.size(), t.written + chunk);
        const auto due = t.start + t.byteTime * static_cast<int64_t>(wanted);
        // A chunk is released only once its last byte has crossed the line.
        if (due > now) return due;
        write(std::vector<uint8_t>(t.bytes.begin() + t.written, t.bytes.begin() + wanted), t.baud);
        t.written = wanted;
        // Later chunks may be due already, so a late call catches up in one go.
        if (t.written < t.bytes.size()) continue;
        sent(t.bytes, t.baud);
        m_pending.pop_front();
    }
    return Clock::time_point::max();
}
