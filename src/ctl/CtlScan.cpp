// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlScan.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "ControlTable.h"
#include "SearchPacing.h"
#include "ServoPacket.h"

namespace CtlScan {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t kPingBytes = 6;
constexpr size_t kReadPositionBytes = 8, kPositionReplyBytes = 8;
// The waits that come once per rate or per servo found (the broadcast ping, the last ping, the
// second look) allow for a busy system: this many windows and the slack.
constexpr int kTail = 3;
constexpr auto kSlack = 10ms;

std::chrono::microseconds PingWindow(const CtlContext& ctx, uint32_t rate) {
    if (ctx.options.timeoutMs) return std::chrono::milliseconds(*ctx.options.timeoutMs);
    return CtlContext::Window(rate, kPingBytes, kPingBytes);
}

// One ping per ID, each waiting for its window; the IDs that answered (in any window: a late
// answer still counts for its own ID) and those at which stray bytes arrived.
void FastPass(CtlContext& ctx, uint32_t rate, std::set<int>& answered, std::set<int>& suspects) {
    const auto window = PingWindow(ctx, rate);
    int lastAnswered = -1;
    for (int id = ctx.options.firstId; id <= ctx.options.lastId; ++id) {
        ctx.bus.Listen(true);
        ctx.bus.Send(static_cast<uint8_t>(id), ServoPacket::kPing, {});
        ctx.bus.WaitFor(static_cast<uint8_t>(id), Clock::now() + window);
        const CCtlBus::Heard heard = ctx.bus.Take();
        for (const CCtlBus::Answer& answer : heard.answers) {
            answered.insert(answer.id);
            lastAnswered = answer.id;
        }
        if (heard.strayBytes > 0) {
            suspects.insert(id);
            if (lastAnswered >= 0) suspects.insert(lastAnswered);  // its answer ran over
        }
    }
    // The last IDs' answers may come after their windows: no later window catches them.
    ctx.bus.Listen(true);
    ctx.bus.WaitQuiet(window, Clock::now() + kTail * window + kSlack);
    for (const CCtlBus::Answer& answer : ctx.bus.Take().answers) answered.insert(answer.id);
}

// The search's own pacing: IDs 0..49 at once, then one per 10 ms, and the pause before the port
// would close; answers are collected over the whole pass.
void PacedPass(CtlContext& ctx, bool lastRate, std::set<int>& answered, std::set<int>& suspects) {
    ctx.bus.Listen();
    std::this_thread::sleep_for(std::chrono::milliseconds(SearchPacing::kWriterStartMs));
    SearchPacing::PingEveryId(
        [&](int id) {
            if (id >= ctx.options.firstId && id <= ctx.options.lastId)
                ctx.bus.Send(static_cast<uint8_t>(id), ServoPacket::kPing, {});
            return true;
        },
        [](Clock::time_point due) { std::this_thread::sleep_until(due); }, [] { return true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(lastRate ? SearchPacing::kAfterLastRateMs
                                                                   : SearchPacing::kBeforeCloseMs));
    ctx.bus.SetPaced(false);  // the second looks go as fast as the line allows
    const CCtlBus::Heard heard = ctx.bus.Take();
    for (const CCtlBus::Answer& answer : heard.answers) answered.insert(answer.id);
    // Stray bytes cannot be placed at an ID here: every ID found is looked at again anyway.
    (void)suspects;
}

// Asks id alone, with a ping and a read of its position, each waiting until the line is quiet:
// one servo gives exactly its answers, two with the same ID collide.
Found SecondLook(CtlContext& ctx, uint8_t id, uint32_t rate) {
    Found found{id, rate, false, 0, 0};
    for (bool ping : {true, false}) {
        ctx.bus.Listen();
        if (ping)
            ctx.bus.Send(id, ServoPacket::kPing, {});
        else
            ctx.bus.Send(id, ServoPacket::kRead, {ControlTable::kPresentPosition, 2});
        const auto window = ping ? CtlContext::Window(rate, kPingBytes, kPingBytes)
                                 : CtlContext::Window(rate, kReadPositionBytes, kPositionReplyBytes);
        // The answer, then the rest of the window and a quiet line: a second answer or what
        // is left of it arrives by then.
        ctx.bus.WaitFor(id, Clock::now() + kTail * window + kSlack);
        ctx.bus.WaitQuiet(window, Clock::now() + kTail * window + kSlack);
        const CCtlBus::Heard heard = ctx.bus.Take();
        found.strayBytes += heard.strayBytes;
        size_t answers = 0;
        for (const CCtlBus::Answer& answer : heard.answers) answers += answer.id == id;
        found.answers += answers;
        if (heard.strayBytes > 0 || answers > 1) found.duplicate = true;
    }
    return found;
}

}  // namespace

int Run(CtlContext& ctx) {
    std::vector<uint32_t> rates = ctx.options.rates;
    if (rates.empty()) rates.push_back(ctx.options.rate);
    const auto start = Clock::now();
    std::vector<Found> found;
    std::string why;
    for (size_t r = 0; r < rates.size(); ++r) {
        const uint32_t rate = rates[r];
        if (ctx.options.paced && r > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(SearchPacing::kBeforeRateMs));
        // The paced scan opens the port as the search does, its writer paced from the start.
        ctx.bus.SetPaced(ctx.options.paced);
        if ((r > 0 || ctx.bus.Rate() != rate || ctx.options.paced) && !ctx.bus.Reopen(rate, &why))
            return ctx.output.Error(kExitPort, why);
        ctx.output.Note("Scanning IDs " + std::to_string(ctx.options.firstId) + "-" +
                        std::to_string(ctx.options.lastId) + " at " + std::to_string(rate) + " baud");
        std::set<int> answered, suspects;
        if (ctx.options.paced) {
            PacedPass(ctx, r + 1 == rates.size(), answered, suspects);
        } else {
            // A broadcast ping first: no byte at all, nobody listens at this rate. It also waits
            // for the writer to start after the open.
            ctx.bus.Listen();
            ctx.bus.Send(ServoPacket::kBroadcastId, ServoPacket::kPing, {});
            ctx.bus.WaitUntilSent(1s);
            ctx.bus.WaitQuiet(ControlTable::LineTime(rate, 4) + 1ms,
                              Clock::now() + kTail * PingWindow(ctx, rate) + kSlack);
            if (ctx.bus.Take().bytes == 0) {
                ctx.output.Note("No answer to a broadcast ping at " + std::to_string(rate) + " baud: skipped");
                continue;
            }
            FastPass(ctx, rate, answered, suspects);
        }
        std::set<int> look = answered;
        look.insert(suspects.begin(), suspects.end());
        for (int id : look) {
            if (id < ctx.options.firstId || id > ctx.options.lastId) continue;
            Found servo = SecondLook(ctx, static_cast<uint8_t>(id), rate);
            if (!answered.count(id) && servo.answers == 0 && !servo.duplicate) continue;  // nobody there
            found.push_back(servo);
            std::string text = "ID " + std::to_string(id) + " at " + std::to_string(rate) + " baud";
            if (servo.duplicate)
                text += ": duplicate ID (answers collide: " + std::to_string(servo.strayBytes) +
                        " bytes with checksum errors or beyond the reply)";
            ctx.output.Result(text, json{{"id", id}, {"rate", rate}, {"duplicate", servo.duplicate}});
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    char summary[120];
    std::snprintf(summary, sizeof summary, "%zu servo%s found in %.2f s", found.size(), found.size() == 1 ? "" : "s",
                  seconds);
    size_t duplicates = 0;
    for (const Found& servo : found) duplicates += servo.duplicate;
    if (ctx.output.Json())
        ctx.output.Result({}, json{{"found", found.size()}, {"duplicates", duplicates}, {"seconds", seconds},
                                   {"paced", ctx.options.paced}});
    else
        ctx.output.Note(summary);
    if (found.empty()) return ctx.output.Error(kExitNoAnswer, "no servo answered");
    return kExitOk;
}

}  // namespace CtlScan
