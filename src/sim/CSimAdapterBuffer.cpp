// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimAdapterBuffer.h"

#include <algorithm>

// Gathers received bytes in m_held and passes them on as packets, either when full or when the
// first byte has waited for the latency. Add fills the packet and ends with Release, which sends
// it if due or returns the time to call again.
void CSimAdapterBuffer::SetLatency(std::chrono::milliseconds latency) {
    m_latencyMs.store(std::max<int64_t>(latency.count(), 0), std::memory_order_relaxed);
}

std::chrono::milliseconds CSimAdapterBuffer::Latency() const {
    return std::chrono::milliseconds(m_latencyMs.load(std::memory_order_relaxed));
}

void CSimAdapterBuffer::Add(const std::vector<uint8_t>& bytes, Clock::time_point now,
                            const Writer& write) {
    if (bytes.empty()) return;
    // The short cut needs an empty buffer, or new bytes would overtake held ones.
    if (m_held.empty() && Latency().count() == 0) {
        write(bytes);
        return;
    }
    for (uint8_t byte : bytes) {
        if (m_held.empty()) m_firstTaken = now;
        m_held.push_back(byte);
        // Of 130 bytes added to an empty buffer, two packets of 62 leave and 6 stay held.
        if (m_held.size() < kPacketSize) continue;
        write(m_held);
        m_held.clear();
    }
    Release(now, write);  // the latency may have been shortened while bytes were held
}

CSimAdapterBuffer::Clock::time_point CSimAdapterBuffer::Release(Clock::time_point now,
                                                                const Writer& write) {
    if (m_held.empty()) return Clock::time_point::max();
    const Clock::time_point due = m_firstTaken + Latency();
    if (due > now) return due;
    write(m_held);
    m_held.clear();
    return Clock::time_point::max();
}
