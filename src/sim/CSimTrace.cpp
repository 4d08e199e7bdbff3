// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimTrace.h"

#include <cstdio>

#include "CSimBootLoader.h"
#include "ServoPacket.h"
#include "SimPacketText.h"

namespace {
// Records the traffic on the simulated wire as decoded entries. The program's bytes collect in an
// open group until it is complete, the line speed changes or FlushIdle finds a pause, while servo
// answers arrive whole. Both end in Add, which stores the entry and passes it to the sink.
constexpr auto kPause = std::chrono::milliseconds(5);
}  // namespace

std::string SimTraceEntry::Line() const {
    char head[48];
    std::snprintf(head, sizeof head, "%12.6f s %8u  ", std::chrono::duration<double>(time).count(),
                  baud);
    return head + text + "  [" + ServoPacket::Hex(bytes) + "]";
}

void CSimTrace::SetSink(Sink sink) {
    std::lock_guard lock(m_lock);
    m_sink = std::move(sink);
}

std::vector<SimTraceEntry> CSimTrace::Entries() const {
    std::lock_guard lock(m_lock);
    return {m_entries.begin(), m_entries.end()};
}

void CSimTrace::Clear() {
    std::lock_guard lock(m_lock);
    m_entries.clear();
}

// Before the bus thread starts: Add reads the origin on that thread without the lock.
void CSimTrace::Restart(Clock::time_point origin) {
    std::lock_guard lock(m_lock);
    m_origin = origin;
    m_group.clear();
}

CSimTrace::Clock::time_point CSimTrace::Origin() const {
    std::lock_guard lock(m_lock);
    return m_origin;
}

void CSimTrace::ProgramByte(Clock::time_point time, uint32_t baud, uint8_t byte) {
    // Bytes of different speeds cannot share an entry, so the old group ends before this byte is
    // added.
    if (!m_group.empty() && baud != m_groupBaud) Flush();
    m_group.push_back(byte);
    m_groupBaud = baud;
    m_groupTime = time;
    if (GroupComplete()) Flush();
}

// A whole packet, a whole XMODEM block, or a byte that starts neither.
bool CSimTrace::GroupComplete() const {
    const auto& g = m_group;
    // A packet is LEN + 4 bytes long: FF FF 01 04 02 24 08 CC has LEN 4 and closes at 8. If the
    // second byte is not FF, the group closes at four bytes.
    if (g[0] == ServoPacket::kHeader)
        return g.size() >= 4 && (g[1] != ServoPacket::kHeader || g.size() == g[3] + 4u);
    if (g[0] == CSimBootLoader::kSoh) return g.size() == CSimBootLoader::kBlockSize;
    return true;
}

CSimTrace::Clock::time_point CSimTrace::FlushIdle(Clock::time_point now) {
    if (m_group.empty()) return Clock::time_point::max();
    // Still within the pause: the caller gets the moment at which the group falls due.
    if (now - m_groupTime < kPause) return m_groupTime + kPause;
    Flush();
    return Clock::time_point::max();
}

void CSimTrace::Flush() {
    Add(m_groupTime, false, m_groupBaud, std::move(m_group));
    // A moved-from vector has no guaranteed content, and an empty group is what marks that nothing
    // is open.
    m_group.clear();
}

void CSimTrace::ServoBytes(Clock::time_point time, uint32_t baud, const std::vector<uint8_t>& bytes) {
    Add(time, true, baud, bytes);
}

void CSimTrace::Add(Clock::time_point time, bool fromServos, uint32_t baud, std::vector<uint8_t> bytes) {
    SimTraceEntry entry{time - m_origin, fromServos, baud, std::move(bytes), {}};
    entry.text = SimPacketText::Describe(entry.bytes, fromServos);
    Sink sink;
    {
        std::lock_guard lock(m_lock);
        m_entries.push_back(entry);
        if (m_entries.size() > kKept) m_entries.pop_front();
        // Copied under the lock and called after it, so a sink that SetSink has just replaced may
        // still receive this entry.
        sink = m_sink;
    }
    if (sink) sink(entry);
}
