// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "CSimLineNoise.h"

// The servos' side of the wire: answers wait for their start time and then go out at the line
// speed, 10 bit-times a byte. Answers to the same command byte are sent at the same time and
// collide as on a wired-AND bus: where they overlap, the byte on the wire is the bitwise AND of
// the bytes sent (a servo answering later by its Return Delay Time starts that many byte-times
// later). An answer never starts before the one before it has ended. The line's noise acts on the
// bytes on the wire, after the collision.
//
// Bytes are handed to the writer as soon as they have been on the wire completely, in chunks of
// at least about a millisecond, so a reader sees a reply complete when a real bus would deliver it.
class CSimTransmitter {
public:
    using Clock = std::chrono::steady_clock;
    struct Answer {
        std::vector<uint8_t> bytes;
        std::chrono::nanoseconds delay;  // after the end of the command
    };
    // Writes bytes that have been on the wire completely, with the line speed they went at.
    using Writer = std::function<void(const std::vector<uint8_t>& bytes, uint32_t baud)>;

    // The bytes of colliding answers as they appear on the wire; the first starts at offset 0.
    static std::vector<uint8_t> WiredAnd(const std::vector<Answer>& answers,
                                         std::chrono::nanoseconds byteTime);
    static std::chrono::nanoseconds ByteTime(uint32_t baud);

    // Answers to a command whose last byte ended at commandEnd, all at one line speed, over line.
    // Returns when the last of them will have ended on the wire (commandEnd for none).
    Clock::time_point Schedule(Clock::time_point commandEnd, const std::vector<Answer>& answers,
                               uint32_t baud, CSimLineNoise& line);
    // Hands on what is due at now, in chunks to write and, once an answer is out, all of it to
    // sent; returns when something is due next (max() when idle).
    Clock::time_point Release(Clock::time_point now, const Writer& write, const Writer& sent);

private:
    struct Transmission {
        Clock::time_point start;
        std::chrono::nanoseconds byteTime;
        uint32_t baud;
        std::vector<uint8_t> bytes;
        size_t written = 0;
    };
    std::deque<Transmission> m_pending;
    Clock::time_point m_lineFree{};
};
