// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// Many one-wire half-duplex adapters hear their own transmission: every block written comes
// straight back before any answer. The filter learns from the first block of a session whether
// the line echoes, and from then on removes the echo of each written block from what was read,
// so that an echoed request never reaches a reply assembler as an answer.
//
// Bytes that match the start of the oldest block still expected back are held until the whole
// block has come (dropped: its echo) or a byte differs (all handed on: an answer that began like
// the request). An echo that fails to come twice in a row makes the line count as quiet again.
// The writer thread calls Written, the reader thread Filter.
class CEchoFilter {
public:
    enum class Line { kUnknown, kEchoes, kQuiet };

    // A new session: nothing is known about the line.
    void Reset();
    // Before bytes are written.
    void Written(const uint8_t* bytes, size_t length);
    // Appends to out what was read that is not echo.
    void Filter(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out);
    Line State() const;

private:
    static constexpr size_t kMaxExpected = 64;  // blocks; older ones are forgotten

    void OnByte(uint8_t byte, std::vector<uint8_t>& out);

    mutable std::mutex m_lock;
    Line m_line = Line::kUnknown;
    std::deque<std::vector<uint8_t>> m_expected;  // written blocks whose echo has not come
    size_t m_matched = 0;                         // bytes of the oldest one that came back so far
    int m_misses = 0;
};
