// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickScan.h"

#include <algorithm>
#include <deque>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CServoCmd.h"
#include "ControlTable.h"
#include "ServoPacket.h"

namespace QuickScan {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t kPingBytes = 6;
constexpr size_t kReadPositionBytes = 8, kPositionReplyBytes = 8;
// The waits that come once per rate or per servo found (the broadcast ping, the last ping, the
// second look) allow for a busy system: this many windows, the line's latency and the slack. The
// slack is for a reader or a simulated bus held up by the scheduler on a loaded machine (a build
// beside the tests): 20 ms is several of its time slices.
constexpr int kTail = 3;
constexpr auto kSlack = 20ms;
// The broadcast ping decides whether a rate is scanned at all: a late answer there would lose
// every servo at the rate, so a busy system (a servo simulator starved of the processor, a
// reader thread held up) gets longer. It costs this much only at rates where nobody answers.
constexpr auto kBroadcastSlack = 100ms;
// The writer starts a while after an open; the first packet waits for it at most this long.
constexpr auto kWriterStart = 1s;
// On a line that echoes, the waits that end a pass begin once the far end has heard every ping
// (a simulated bus held up by the scheduler hears them late, all at once), at most this late.
constexpr auto kEchoWait = 1s;

// Waits at most limit for done (a port's wait, given a step), in 20 ms steps so that an interrupt
// ends it.
template <typename Done>
void WaitInSteps(Line& line, std::chrono::milliseconds limit, Done done) {
    const auto deadline = Clock::now() + limit;
    while (!Interrupted(line) && Clock::now() < deadline)
        if (done(20ms)) return;
}

// Until the writer has taken what was sent.
void WaitUntilSent(Line& line) {
    WaitInSteps(line, kWriterStart, [&](auto step) { return line.port.WaitUntilTaken(step); });
}

// On a line that echoes: until the far end has heard every packet written.
void WaitUntilEchoed(Line& line) {
    WaitInSteps(line, kEchoWait, [&](auto step) { return line.port.WaitUntilEchoed(step); });
}

}  // namespace

bool Interrupted(const Line& line) { return line.heard.Interrupted(); }

std::chrono::microseconds PingWindow(uint32_t rate, const Range& range) {
    if (range.window.count() > 0) return range.window;
    return ControlTable::AnswerWindow(rate, kPingBytes, kPingBytes);
}

bool AnyoneListens(Line& line, uint32_t rate, const Range& range, std::chrono::microseconds* late) {
    line.heard.Listen();
    line.sender.SendPacket(ServoPacket::kBroadcastId, ServoPacket::kPing, {});
    WaitUntilSent(line);
    const auto sent = Clock::now();
    line.heard.WaitQuiet(ControlTable::LineTime(rate, 4) + 1ms,
                         sent + kTail * PingWindow(rate, range) + kBroadcastSlack);
    const CAnswerCollector::Heard heard = line.heard.Take();
    if (late && heard.bytes > 0)
        *late = std::max(std::chrono::microseconds(0), std::chrono::duration_cast<std::chrono::microseconds>(
                                                           heard.firstByte - sent - PingWindow(rate, range)));
    return heard.bytes > 0;
}

void FastPass(Line& line, uint32_t rate, const Range& range, std::set<int>& answered, std::set<int>& suspects,
              std::chrono::microseconds late) {
    const auto window = PingWindow(rate, range);
    // The IDs pinged lately: stray bytes may belong to any whose answer could arrive now.
    std::deque<std::pair<int, Clock::time_point>> pinged;
    // Each window's answers are taken and the next window begun in one step: an answer that
    // completes in between belongs to one of them.
    line.heard.Listen(true);
    for (int id = range.firstId; id <= range.lastId && !Interrupted(line); ++id) {
        line.sender.SendPacket(static_cast<uint8_t>(id), ServoPacket::kPing, {});
        const auto now = Clock::now();
        pinged.emplace_back(id, now);
        while (pinged.front().second < now - late - 2 * window) pinged.pop_front();
        line.heard.WaitFor(static_cast<uint8_t>(id), now + window);
        const CAnswerCollector::Heard heard = line.heard.TakeAndListen();
        for (const CAnswerCollector::Answer& answer : heard.answers) answered.insert(answer.id);
        if (heard.strayBytes > 0)
            for (const auto& [each, time] : pinged) suspects.insert(each);  // one of them answered twice
    }
    // The last IDs' answers may come after their windows: no later window catches them. On a
    // slow adapter they come in chunks with gaps between: the whole latency is waited for.
    WaitUntilEchoed(line);
    line.heard.WaitQuiet(window + late, Clock::now() + kTail * window + kSlack + late);
    const CAnswerCollector::Heard heard = line.heard.Take();
    for (const CAnswerCollector::Answer& answer : heard.answers) answered.insert(answer.id);
    if (heard.strayBytes > 0)
        for (const auto& [each, time] : pinged) suspects.insert(each);
}

Found SecondLook(Line& line, uint8_t id, uint32_t rate, std::chrono::microseconds late) {
    Found found{id, rate, false, 0, 0};
    for (bool ping : {true, false}) {
        line.heard.Listen();
        if (ping)
            line.sender.SendPacket(id, ServoPacket::kPing, {});
        else
            line.sender.SendPacket(id, ServoPacket::kRead, {ControlTable::kPresentPosition, 2});
        WaitUntilEchoed(line);
        const auto window = ping ? ControlTable::AnswerWindow(rate, kPingBytes, kPingBytes)
                                 : ControlTable::AnswerWindow(rate, kReadPositionBytes, kPositionReplyBytes);
        // The answer, then the rest of the window and a quiet line: a second answer or what
        // is left of it arrives by then (on a slow adapter, in its next chunk).
        const auto deadline = Clock::now() + kTail * window + kSlack + 2 * late;
        line.heard.WaitFor(id, deadline);
        line.heard.WaitQuiet(window + late, deadline);
        const CAnswerCollector::Heard heard = line.heard.Take();
        found.strayBytes += heard.strayBytes;
        size_t answers = 0;
        for (const CAnswerCollector::Answer& answer : heard.answers) answers += answer.id == id;
        found.answers += answers;
        if (heard.strayBytes > 0 || answers > 1) found.duplicate = true;
    }
    return found;
}

}  // namespace QuickScan
