// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "BusChunk.h"
#include "BusRow.h"

// Cuts one direction's byte stream into rows: servo packets (FF FF ID LEN ... checksum, checked),
// XMODEM blocks (SOH n ~n, 128 data bytes, CRC-16, checked) and the upload's single control bytes
// when they stand alone; everything else becomes noise rows, ended by a line feed, by
// kMaxNoise bytes (a run of FF bytes too), by a packet header, and on the written side by the end
// of each write (the writer writes whole blocks). Bytes split across chunks form one row; a partial row ends as
// noise when the next chunk comes later than the gap (Gap), changes the rate or follows bytes the
// ring dropped, and when Expire finds it older than the gap.
//
// Threads: one consumer thread; no locks.
class CPacketSplitter {
public:
    static constexpr size_t kMaxNoise = 64;
    static constexpr std::chrono::milliseconds kMinGap{10};
    static constexpr int kGapBytes = 20;

    // The silence that ends a partial row: kGapBytes byte-times at the rate, at least kMinGap.
    static std::chrono::steady_clock::duration Gap(uint32_t baud);

    // Appends the rows the chunk completes.
    void Feed(const BusChunk& chunk, std::vector<BusRow>& out);
    // Ends a partial row on which nothing has arrived for longer than the gap before now.
    void Expire(std::chrono::steady_clock::time_point now, std::vector<BusRow>& out);
    // Ends a partial row now, whatever its age.
    void Flush(std::vector<BusRow>& out);

private:
    enum class Mode { kNoise, kPacket, kBlock };

    // The chunk does not continue the partial row.
    bool EndsRow(const BusChunk& chunk) const;
    void Add(uint8_t byte, const BusChunk& chunk, std::vector<BusRow>& out);
    void Start(const BusChunk& chunk);
    void Emit(BusRow::Kind kind, bool intact, std::vector<BusRow>& out);
    void EmitNoise(std::vector<BusRow>& out);
    // The bytes before the header at m_headerAt as a noise row; the header (and what follows it)
    // starts the next row.
    void SplitOffNoise(const BusChunk& chunk, std::vector<BusRow>& out);

    Mode m_mode = Mode::kNoise;
    size_t m_headerAt = 0;  // while a packet starts: where its FF FF are (noise before them)
    BusRow m_row;  // the partial row: its bytes so far, direction, rate and times
};
