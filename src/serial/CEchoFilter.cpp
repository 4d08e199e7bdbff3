// SPDX-License-Identifier: GPL-3.0-or-later
#include "CEchoFilter.h"

// Separates a line's own transmission from answers by comparing received bytes with a queue of
// written blocks. Written has to record a block before it goes out, or its echo could arrive with
// nothing to match. One mutex guards the state both threads share, and a quiet verdict lasts until
// Reset.
void CEchoFilter::Reset() {
    std::lock_guard lock(m_lock);
    m_line = Line::kUnknown;
    m_expected.clear();
    m_matched = 0;
    m_misses = 0;
}

void CEchoFilter::Written(const uint8_t* bytes, size_t length) {
    std::lock_guard lock(m_lock);
    if (m_line == Line::kQuiet || length == 0) return;
    if (m_expected.size() == kMaxExpected) {
        m_expected.pop_front();
        // The count is an index into the block just dropped, so it starts again for the next one.
        m_matched = 0;
    }
    m_expected.emplace_back(bytes, bytes + length);
}

void CEchoFilter::Filter(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out) {
    std::lock_guard lock(m_lock);
    for (size_t i = 0; i < length; ++i) OnByte(bytes[i], out);
}

void CEchoFilter::OnByte(uint8_t byte, std::vector<uint8_t>& out) {
    if (m_line == Line::kQuiet || m_expected.empty()) {
        out.push_back(byte);
        return;
    }
    const std::vector<uint8_t>& oldest = m_expected.front();
    if (byte == oldest[m_matched]) {
        if (++m_matched < oldest.size()) return;  // held
        m_expected.pop_front();  // the whole block came back: its echo
        m_matched = 0;
        m_misses = 0;
        m_line = Line::kEchoes;
        return;
    }
    // Not the echo: what was held is an answer's start, handed on with this byte.
    out.insert(out.end(), oldest.begin(), oldest.begin() + static_cast<std::ptrdiff_t>(m_matched));
    // With FF FF 01 02 01 FB expected and FF FF 01 02 00 read, the fifth byte differs: the four
    // held bytes go out first, then 00.
    out.push_back(byte);
    m_matched = 0;
    // Popped only after the copy, because oldest refers into the queue.
    m_expected.pop_front();
    if (m_line == Line::kUnknown || ++m_misses >= 2) {
        m_line = Line::kQuiet;
        m_expected.clear();
    }
}

CEchoFilter::Line CEchoFilter::State() const {
    std::lock_guard lock(m_lock);
    return m_line;
}
