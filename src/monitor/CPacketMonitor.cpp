// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPacketMonitor.h"

#include <algorithm>

#include "PacketDecoder.h"
#include "ServoPacket.h"

namespace {

// Turns the raw chunks of both directions into finished monitor rows. Each chunk goes to its
// direction's splitter, which puts completed rows in m_cut; Hold sorts them into m_held by the
// time of their first byte, and Release passes those old enough through Describe, which pairs,
// decodes and counts them. Pairing needs a request described before its reply, so the order in
// m_held matters. Poll repeats this path, and Finish empties it at the end.
bool IntactPacket(const BusRow& row, IBusTap::Direction direction) {
    return row.kind == BusRow::Kind::kPacket && row.intact && row.direction == direction;
}

}  // namespace

CPacketMonitor::CPacketMonitor(size_t capacity, Clock::time_point start)
    : m_ring(std::make_shared<CPacketRing>(capacity)), m_start(start) {}

void CPacketMonitor::Poll(Clock::time_point now, std::vector<MonitorRow>& out) {
    m_chunks.clear();
    m_ring->Drain(m_chunks, SIZE_MAX);
    for (const BusChunk& chunk : m_chunks) Feed(chunk);
    // Chunks already drained are fed first, so that a partial row can still get its waiting bytes
    // before it is expired.
    for (CPacketSplitter& splitter : m_splitters) splitter.Expire(now, m_cut);
    Hold();
    Release(now - kHold, out);
}

void CPacketMonitor::Feed(const BusChunk& chunk) {
    m_splitters[static_cast<size_t>(chunk.direction)].Feed(chunk, m_cut);
    Hold();
}

void CPacketMonitor::Finish(std::vector<MonitorRow>& out) {
    // What arrived since the last Poll first.
    m_chunks.clear();
    m_ring->Drain(m_chunks, SIZE_MAX);
    for (const BusChunk& chunk : m_chunks) Feed(chunk);
    for (CPacketSplitter& splitter : m_splitters) splitter.Flush(m_cut);
    Hold();
    // The largest time point lets every held row pass the horizon.
    Release(Clock::time_point::max(), out);
}

void CPacketMonitor::Hold() {
    for (BusRow& row : m_cut) {
        // upper_bound places a row after those with an equal time, so ties keep the order in which
        // they were cut.
        auto at = std::upper_bound(m_held.begin(), m_held.end(), row.first,
                                   [](Clock::time_point first, const BusRow& held) { return first < held.first; });
        m_held.insert(at, std::move(row));
    }
    m_cut.clear();
}

// Returns 0 for none, which can't be a real result because the search starts at index + 1. For
// index 3 it looks at rows 4 to 11 at most, and stops earlier at the first row beyond the time
// limit.
size_t CPacketMonitor::LateRequest(size_t index, uint8_t id) const {
    const Clock::time_point limit = m_held[index].first + kTellSlack;
    const size_t end = std::min(m_held.size(), index + 1 + kTellRows);
    for (size_t j = index + 1; j < end && m_held[j].first <= limit; ++j)
        if (IntactPacket(m_held[j], IBusTap::Direction::kWritten) && m_held[j].bytes[2] == id) return j;
    return 0;
}

void CPacketMonitor::Release(Clock::time_point horizon, std::vector<MonitorRow>& out) {
    size_t done = 0;
    for (; done < m_held.size() && m_held[done].first <= horizon; ++done) {
        if (IntactPacket(m_held[done], IBusTap::Direction::kRead) && !m_pairing.Waiting(m_held[done].bytes[2])) {
            // Moves the late request just ahead of its reply and keeps the rest in order: with
            // done 2 and request 4, rows 2, 3, 4 become 4, 2, 3. The request is described in this
            // pass and the reply in the next, even if the request itself is newer than the
            // horizon.
            if (size_t request = LateRequest(done, m_held[done].bytes[2]))
                std::rotate(m_held.begin() + static_cast<long>(done), m_held.begin() + static_cast<long>(request),
                            m_held.begin() + static_cast<long>(request) + 1);
        }
        out.push_back(Describe(std::move(m_held[done])));
    }
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<long>(done));
    // Requests expire against the horizon, not the present, since a reply that came in time may
    // still be held. Finish skips this, so requests still open at the end aren't counted here as
    // time-outs.
    if (horizon != Clock::time_point::max()) m_pairing.Expire(horizon, m_timedOut);
    CountTimeOuts();
}

void CPacketMonitor::SetListenOnly(bool listenOnly) {
    m_listenOnly = listenOnly;
    if (listenOnly) m_pairing.AssumeQuietLine();
}

bool CPacketMonitor::HeardRequest(const BusRow& row) const {
    return m_listenOnly && IntactPacket(row, IBusTap::Direction::kRead) && !m_pairing.Waiting(row.bytes[2]) &&
           ServoPacket::InstructionName(row.bytes[4]) != nullptr;
}

MonitorRow CPacketMonitor::Describe(BusRow&& moved) {
    MonitorRow described;
    described.row = std::move(moved);
    // The direction has to change before the branches below, so that a heard request is registered
    // with the pairing instead of being matched as a reply.
    if (HeardRequest(described.row)) described.row.direction = IBusTap::Direction::kWritten;
    const BusRow& row = described.row;
    CReplyPairing::Match match;
    if (row.kind == BusRow::Kind::kPacket) {
        described.id = row.bytes[2];
        if (row.direction == IBusTap::Direction::kWritten) {
            described.instruction = row.bytes[4];
            // A damaged request still shows its instruction byte, but it is not registered to wait
            // for a reply.
            if (row.intact) m_pairing.OnRequest(row, m_timedOut);
        } else if (row.intact) {
            match = m_pairing.OnReply(row, m_timedOut);
            described.echo = match.echo;
            if (match.echo) described.instruction = row.bytes[4];
            if (match.request) {
                described.instruction = match.request->instruction;
                // Eight bytes are two header bytes, ID, length, instruction, two parameters and
                // the checksum, so bytes[5] is the first parameter.
                if (match.request->instruction == ServoPacket::kRead && match.request->bytes.size() == 8)
                    described.readFrom = match.request->bytes[5];
                // A write is reported only after it returns, so its time can be later than the
                // reply's; the latency is then 0 instead of negative.
                described.latency = std::max(std::chrono::microseconds(0),
                    std::chrono::duration_cast<std::chrono::microseconds>(row.last - match.request->sent));
            }
        }
    }
    // The context points into match, which must outlive the call to Text.
    const PacketDecoder::ReplyContext context{match.request ? &*match.request : nullptr, match.echo,
                                              described.latency};
    described.decoded = PacketDecoder::Text(row, context);
    m_statistics.Count(described);
    CountTimeOuts();
    return described;
}

void CPacketMonitor::CountTimeOuts() {
    for (const CReplyPairing::Request& request : m_timedOut) m_statistics.TimedOut(request.id);
    // Emptying the list keeps a request from being counted again on the next call.
    m_timedOut.clear();
}
