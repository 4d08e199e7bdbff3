// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>

class CAnswerCollector;
class CBusSender;
class CServoCmd;

// The quick scan, shared by `vornakctl scan` and the GUI's "Quick scan (all rates)": one ping at
// a time, each waiting only for its window at the port's rate (both packets on the line, the
// longest return delay and a margin) and moving on as soon as the answer is complete; a rate at
// which a broadcast ping draws no byte at all is skipped after one window. Each ID found, or at
// which stray bytes arrived, is asked again alone with a longer wait: two servos with one ID
// answer at once, and their answers collide into checksum errors or an overlong reply.
//
// An answer may reach the program well after its window: a USB adapter hands received bytes on
// only every few milliseconds (its latency timer, 16 ms by default). The broadcast ping measures
// how late its first answer came ("late"); the pings do not wait for it (an answer counts for its
// own ID in whatever window it arrives), but the waits that end a rate, and the second looks, add
// it, and stray bytes make every ID pinged within that time a suspect.
//
// Runs on the thread that asks; the collector's Interrupt ends it within one wait.
namespace QuickScan {

// What the scan works with: the open port (at the rate being scanned), a handle on it, and the
// collector that is the port's receiver.
struct Line {
    CServoCmd& port;
    CBusSender& sender;
    CAnswerCollector& heard;
};

struct Found {
    uint8_t id = 0;
    uint32_t rate = 0;
    bool duplicate = false;
    size_t strayBytes = 0;  // in the second look
    size_t answers = 0;     // good answers in the second look
};

// The IDs scanned, and the wait for each ping's answer (zero: the window derived from the rate).
struct Range {
    int firstId = 0;
    int lastId = 253;
    std::chrono::microseconds window{0};
};

// How long a ping and its answer occupy the line at rate, with the longest return delay.
std::chrono::microseconds PingWindow(uint32_t rate, const Range& range);
// Whether any byte answers a broadcast ping: none, nobody listens at this rate. *late: how much
// later than its window the first answer byte came (the line's latency).
bool AnyoneListens(Line& line, uint32_t rate, const Range& range, std::chrono::microseconds* late = nullptr);
// One ping per ID of range; the IDs that answered (in any window: a late answer still counts
// for its own ID) and those near which stray bytes arrived.
void FastPass(Line& line, uint32_t rate, const Range& range, std::set<int>& answered, std::set<int>& suspects,
              std::chrono::microseconds late = {});
// Asks id alone, with a ping and a read of its position, each waiting until the line is quiet:
// one servo gives exactly its answers, two with the same ID collide.
Found SecondLook(Line& line, uint8_t id, uint32_t rate, std::chrono::microseconds late = {});
// The servos among the IDs to look at again: those that answered, and suspects that answer or
// collide now. Each is reported to found as it is confirmed.
template <typename Report>
void Confirm(Line& line, uint32_t rate, const Range& range, const std::set<int>& answered,
             const std::set<int>& suspects, std::chrono::microseconds late, Report found);
// A whole rate: AnyoneListens, FastPass and Confirm; false when the rate was skipped.
template <typename Report>
bool ScanRate(Line& line, uint32_t rate, const Range& range, Report found);

bool Interrupted(const Line& line);

template <typename Report>
void Confirm(Line& line, uint32_t rate, const Range& range, const std::set<int>& answered,
             const std::set<int>& suspects, std::chrono::microseconds late, Report found) {
    std::set<int> look = answered;
    look.insert(suspects.begin(), suspects.end());
    for (int id : look) {
        if (id < range.firstId || id > range.lastId || Interrupted(line)) continue;
        const Found servo = SecondLook(line, static_cast<uint8_t>(id), rate, late);
        if (Interrupted(line)) return;
        if (!answered.count(id) && servo.answers == 0 && !servo.duplicate) continue;  // nobody there
        found(servo);
    }
}

template <typename Report>
bool ScanRate(Line& line, uint32_t rate, const Range& range, Report found) {
    std::chrono::microseconds late{0};
    if (!AnyoneListens(line, rate, range, &late)) return false;
    std::set<int> answered, suspects;
    FastPass(line, rate, range, answered, suspects, late);
    Confirm(line, rate, range, answered, suspects, late, found);
    return true;
}

}  // namespace QuickScan
