// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "BusChunk.h"
#include "CLinkStatistics.h"
#include "CPacketRing.h"
#include "CPacketSplitter.h"
#include "CReplyPairing.h"
#include "MonitorRow.h"

// The packet monitor without its window: the tap's ring, a splitter per direction, the pairing of
// replies with requests, the decoded text and the link statistics. The window (on a timer) and
// `vornakctl monitor` (in its loop) poll it and show the rows it hands out.
//
// Rows wait kHold after their first byte before they are handed out, sorted by time, so that both
// directions come in order: the writer tells the tap after its write returns, so an answer's read
// can reach the ring before the request it answers. A reply from an ID with no request waiting is
// paired with a request to that ID told up to kTellSlack and kTellRows after it.
//
// Threads: Tap() goes to CSerialCom::SetTap (the port's reader and writer threads call it, never
// waiting). Everything else runs on one consumer thread: Poll, Feed, Finish, Statistics,
// ResetStatistics. Dropped may be read on any thread.
class CPacketMonitor {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kHold{20};
    static constexpr std::chrono::milliseconds kTellSlack{2};
    static constexpr size_t kTellRows = 8;

    explicit CPacketMonitor(size_t capacity = CPacketRing::kDefaultCapacity,
                            Clock::time_point start = Clock::now());

    std::shared_ptr<CPacketRing> Tap() const { return m_ring; }
    // Row times count from here.
    Clock::time_point Start() const { return m_start; }

    // Takes what is in the ring and appends the rows that are complete and older than kHold at
    // now, decoded and counted. Call it every few tens of ms (CMonitorThread: 40 ms).
    void Poll(Clock::time_point now, std::vector<MonitorRow>& out);
    // Takes a chunk that did not come through the ring (a recorded trace, a test).
    void Feed(const BusChunk& chunk);
    // Takes what is still in the ring, ends partial rows and hands out every row held (the port
    // closed, the terminal stops).
    void Finish(std::vector<MonitorRow>& out);

    // A listener that writes nothing (another master drives the bus): every packet arrives as
    // read, and one from an ID without a request waiting, with an instruction in its fifth
    // byte, is taken for a request and shown as written.
    void SetListenOnly(bool listenOnly);

    const CLinkStatistics& Statistics() const { return m_statistics; }
    void ResetStatistics() { m_statistics.Reset(); }
    // Bytes the ring dropped because nobody polled in time.
    uint64_t DroppedBytes() const { return m_ring->DroppedBytes(); }

private:
    bool HeardRequest(const BusRow& row) const;
    void Hold();
    void Release(Clock::time_point horizon, std::vector<MonitorRow>& out);
    // The written packet to id told within kTellSlack after the held row at index, if any.
    size_t LateRequest(size_t index, uint8_t id) const;
    MonitorRow Describe(BusRow&& row);
    void CountTimeOuts();

    std::shared_ptr<CPacketRing> m_ring;
    const Clock::time_point m_start;
    std::array<CPacketSplitter, 2> m_splitters;
    CReplyPairing m_pairing;
    CLinkStatistics m_statistics;
    std::vector<BusChunk> m_chunks;
    std::vector<BusRow> m_cut;   // rows the splitters just completed
    std::vector<BusRow> m_held;  // by time of first byte
    std::vector<CReplyPairing::Request> m_timedOut;
    bool m_listenOnly = false;
};
