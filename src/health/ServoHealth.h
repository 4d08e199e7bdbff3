// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// What the line has shown of one servo since its health was last cleared: the error bits of its
// answers (first and last time, how many answers carried each), the lowest and highest
// temperature, voltage and load its answers read, and the link's time-outs and checksum errors
// for its ID. Only what other users of the line asked for: nothing is sent for it.
struct ServoHealth {
    using WallClock = std::chrono::system_clock::time_point;

    // Worst last: the health table lists the worst first.
    enum class Severity : uint8_t {
        kHealthy,
        kLinkErrors,  // time-outs, checksum errors or refused requests, no alarm
        kSeenBefore,  // an alarm bit or a value beyond a limit came and went
        kOverLimit,   // its latest temperature or voltage is beyond a limit the user set
        kAlarmNow,    // its latest answer carries an alarm bit
    };
    struct BitSeen {
        uint64_t count = 0;  // answers that carried it
        WallClock first{}, last{};
    };
    // The lowest and highest of a value read, none before the first.
    struct Span {
        std::optional<int> low, high, latest;
        void Take(int value);
    };

    uint8_t id = 0;
    Severity severity = Severity::kHealthy;
    uint64_t replies = 0;
    uint64_t errorReplies = 0;  // answers that carried any error bit
    uint64_t timeouts = 0;
    uint64_t checksumErrors = 0;
    std::array<BitSeen, 8> bits{};  // by bit number of the error byte
    uint8_t standing = 0;           // the error bits of its latest answer
    bool limitPassed = false;       // a value beyond a user limit was read, now or before
    Span temperature;               // degrees Celsius
    Span voltage;                   // units of 0.1 V
    Span load;                      // signed as the pages show it: below 0 the other way
    WallClock lastReply{};

    // The bits set in any answer.
    uint8_t BitsSeen() const;
    // When the first and the last answer with an error bit came.
    std::optional<WallClock> FirstError() const;
    std::optional<WallClock> LastError() const;
};
