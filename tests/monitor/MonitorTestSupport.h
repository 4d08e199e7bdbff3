// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "BusChunk.h"
#include "CPacketMonitor.h"
#include "CXmodemUpload.h"
#include "MonitorRow.h"

// Chunks of a recorded line, at ms after a fixed start, and what the monitor makes of them.
namespace MonitorTestSupport {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
constexpr auto kOut = IBusTap::Direction::kWritten;
constexpr auto kIn = IBusTap::Direction::kRead;

inline Clock::time_point At(double ms) {
    static const Clock::time_point start = Clock::now();
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

inline BusChunk Chunk(IBusTap::Direction direction, double ms, Bytes bytes, uint32_t baud = 1000000) {
    BusChunk chunk;
    chunk.direction = direction;
    chunk.baud = baud;
    chunk.when = At(ms);
    chunk.bytes = std::move(bytes);
    return chunk;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// An XMODEM block as the upload sends it, its CRC spoilt when asked.
inline Bytes XmodemBlock(uint8_t number, bool goodCrc = true) {
    CXmodemUpload::Block block{};
    for (int i = 0; i < CXmodemUpload::kBlockSize; ++i) block[3 + i] = static_cast<uint8_t>(i * 7);
    CXmodemUpload::Seal(block, number);
    if (!goodCrc) block.back() ^= 0x01;
    return Bytes(block.begin(), block.end());
}

// Every row the monitor hands out for the chunks, once the line has gone quiet.
inline std::vector<MonitorRow> Rows(CPacketMonitor& monitor, const std::vector<BusChunk>& chunks) {
    for (const BusChunk& chunk : chunks) monitor.Feed(chunk);
    std::vector<MonitorRow> rows;
    monitor.Poll(chunks.empty() ? At(0) : chunks.back().when + std::chrono::seconds(1), rows);
    return rows;
}

inline std::vector<MonitorRow> Rows(const std::vector<BusChunk>& chunks) {
    CPacketMonitor monitor(16, At(0));
    return Rows(monitor, chunks);
}

}  // namespace MonitorTestSupport
