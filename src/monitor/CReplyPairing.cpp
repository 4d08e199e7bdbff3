// SPDX-License-Identifier: GPL-3.0-or-later
#include "CReplyPairing.h"

#include <algorithm>

#include "ServoPacket.h"

namespace {

// Keeps at most one waiting request per ID, in a slot indexed by the packet's ID byte, and matches
// the packets read against it. OnRequest and OnReply both run Expire at the row's own time first,
// so rows have to come in time order. OnReply then tests for an echo before it looks at the slots,
// because an echo carries the ID of its request and would otherwise use it up.
constexpr size_t kId = 2;
constexpr size_t kInstruction = 4;
constexpr size_t kFirstParameter = 5;

// A PING to one servo reads the same as the answer of a servo whose input voltage is out of range.
bool CouldBeItsAnswer(const std::vector<uint8_t>& request) {
    return request[kInstruction] == ServoPacket::kPing && request[kId] != ServoPacket::kBroadcastId;
}

}  // namespace

CReplyPairing::Clock::duration CReplyPairing::Window(size_t requestBytes, size_t replyBytes, uint32_t baud) {
    return ControlTable::LineTime(baud, requestBytes + replyBytes) + kLongestReturnDelay + kMargin;
}

size_t CReplyPairing::ReplyBytes(const std::vector<uint8_t>& request) {
    // The size test keeps the index of the second parameter, the count, inside the packet. A READ
    // with 24 08 is answered by 6 + 8 = 14 bytes.
    if (request.size() > kFirstParameter + 1 && request[kInstruction] == ServoPacket::kRead)
        return ServoPacket::kFrameBytes + request[kFirstParameter + 1];
    return ServoPacket::kFrameBytes;
}

void CReplyPairing::OnRequest(const BusRow& row, std::vector<Request>& timedOut) {
    Expire(row.last, timedOut);
    m_lastWritten = row.bytes;
    const uint8_t id = row.bytes[kId];
    if (m_pending[id]) {
        if (m_pending[id]->answerDue) timedOut.push_back(std::move(*m_pending[id]));
        m_pending[id].reset();
    }
    if (id == ServoPacket::kBroadcastId) return;
    Request request;
    request.id = id;
    request.instruction = row.bytes[kInstruction];
    request.bytes = row.bytes;
    request.sent = row.last;
    request.deadline = row.last + Window(row.bytes.size(), ReplyBytes(row.bytes), row.baud);
    request.answerDue =
        request.instruction == ServoPacket::kPing || request.instruction == ServoPacket::kRead;
    m_firstDeadline = std::min(m_firstDeadline, request.deadline);
    m_pending[id] = std::move(request);
}

CReplyPairing::Match CReplyPairing::OnReply(const BusRow& row, std::vector<Request>& timedOut) {
    Expire(row.last, timedOut);
    Match match;
    if (row.bytes == m_lastWritten && m_line != Line::kQuiet) {
        // Cleared so that a second copy of the same bytes is taken as the answer.
        m_lastWritten.clear();
        if (!CouldBeItsAnswer(row.bytes)) m_line = Line::kEchoes;
        match.echo = true;
        return match;
    }
    std::optional<Request>& pending = m_pending[row.bytes[kId]];
    if (!pending) return match;
    if (pending->bytes == m_lastWritten) m_line = Line::kQuiet;  // answered without its echo first
    match.request = std::move(pending);
    // A moved-from optional still holds a value, so without the reset Waiting would stay true.
    pending.reset();
    return match;
}

void CReplyPairing::Expire(Clock::time_point now, std::vector<Request>& timedOut) {
    // m_firstDeadline may be earlier than needed after an answer or a replacement, which costs one
    // extra scan but misses no time-out.
    if (now <= m_firstDeadline) return;
    m_firstDeadline = Clock::time_point::max();
    for (std::optional<Request>& pending : m_pending) {
        if (!pending) continue;
        if (pending->deadline >= now) {
            m_firstDeadline = std::min(m_firstDeadline, pending->deadline);
            continue;
        }
        if (pending->answerDue) timedOut.push_back(std::move(*pending));
        pending.reset();
    }
}
