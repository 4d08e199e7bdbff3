// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "BusRow.h"
#include "CEchoFilter.h"
#include "ControlTable.h"

// Pairs each reply with the last request written to its ID and finds the requests whose answer
// did not come in time. A PING or READ to one servo is always answered; other instructions are
// answered only at status return level 2, so their missing answer is no time-out, but an answer
// that comes is paired all the same. Broadcasts get no answer. A reply has the window the line
// allows at the rate: the request's and the reply's bytes (10 bit-times each), the longest return
// delay the servo can be set to, and a margin for the adapter and the threads.
//
// A one-wire line hears what was written before any answer: the first copy of the last packet
// written is its echo, until an answer that came without an echo first shows the line is quiet.
// Only a PING is ambiguous (a servo with its voltage bit set answers with the same bytes), so the
// line counts as echoing once the copy of any other packet came back.
//
// Threads: one consumer thread; no locks.
class CReplyPairing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kLongestReturnDelay = ControlTable::kLongestReturnDelay;
    static constexpr std::chrono::milliseconds kMargin{20};

    struct Request {
        uint8_t id = 0;
        uint8_t instruction = 0;
        std::vector<uint8_t> bytes;  // the whole packet
        Clock::time_point sent;      // when the writer handed its last byte over
        Clock::time_point deadline;  // the end of its reply's window
        bool answerDue = false;      // a missing answer is a time-out
    };
    struct Match {
        std::optional<Request> request;  // none: an answer nobody asked for (or too late)
        bool echo = false;  // the last packet written, heard back once on a one-wire line
    };

    // The window from a request's last byte to its reply's last byte.
    static Clock::duration Window(size_t requestBytes, size_t replyBytes, uint32_t baud);
    // The length of the reply a request gets: READ n gets n + 6 bytes, the others 6.
    static size_t ReplyBytes(const std::vector<uint8_t>& request);

    // An intact packet written. An earlier request to that ID still waiting for its due answer
    // goes to timedOut; the new one replaces it.
    void OnRequest(const BusRow& row, std::vector<Request>& timedOut);
    // An intact packet read. Requests whose window ended before it go to timedOut first.
    Match OnReply(const BusRow& row, std::vector<Request>& timedOut);
    // Requests whose window ended before now go to timedOut (those with an answer due) or away.
    void Expire(Clock::time_point now, std::vector<Request>& timedOut);
    // A request to this ID waits for its answer.
    bool Waiting(uint8_t id) const { return m_pending[id].has_value(); }
    using Line = CEchoFilter::Line;
    Line Echo() const { return m_line; }
    // A listener hears every packet once: a copy of the last request is an answer, never an echo.
    void AssumeQuietLine() { m_line = Line::kQuiet; }

private:
    std::array<std::optional<Request>, 256> m_pending;
    std::vector<uint8_t> m_lastWritten;  // until its echo is heard (broadcasts included)
    Line m_line = Line::kUnknown;
    Clock::time_point m_firstDeadline = Clock::time_point::max();  // of the requests waiting
};
