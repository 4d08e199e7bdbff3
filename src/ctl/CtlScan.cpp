// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlScan.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "SearchPacing.h"
#include "ServoPacket.h"

namespace CtlScan {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

QuickScan::Range ScanRange(const CtlContext& ctx) {
    QuickScan::Range range{ctx.options.firstId, ctx.options.lastId, {}};
    if (ctx.options.timeoutMs) range.window = std::chrono::milliseconds(*ctx.options.timeoutMs);
    return range;
}

// The search's own pacing: IDs 0..49 at once, then one per 10 ms, and the pause before the port
// would close; answers are collected over the whole pass.
void PacedPass(CtlContext& ctx, bool lastRate, std::set<int>& answered) {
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
    // Stray bytes cannot be placed at an ID here: every ID found is looked at again anyway.
    for (const CCtlBus::Answer& answer : heard.answers) answered.insert(answer.id);
}

}  // namespace

int Run(CtlContext& ctx) {
    std::vector<uint32_t> rates = ctx.options.rates;
    if (rates.empty()) rates.push_back(ctx.options.rate);
    const auto start = Clock::now();
    std::vector<QuickScan::Found> found;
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
        auto report = [&](const QuickScan::Found& servo) {
            found.push_back(servo);
            std::string text = "ID " + std::to_string(servo.id) + " at " + std::to_string(rate) + " baud";
            if (servo.duplicate)
                text += ": duplicate ID (answers collide: " + std::to_string(servo.strayBytes) +
                        " bytes with checksum errors or beyond the reply)";
            ctx.output.Result(text, json{{"id", servo.id}, {"rate", rate}, {"duplicate", servo.duplicate}});
        };
        QuickScan::Line line = ctx.bus.ScanLine();
        const QuickScan::Range range = ScanRange(ctx);
        if (ctx.options.paced) {
            std::set<int> answered;
            PacedPass(ctx, r + 1 == rates.size(), answered);
            QuickScan::Confirm(line, rate, range, answered, {}, std::chrono::microseconds(0), report);
        } else if (!QuickScan::ScanRate(line, rate, range, report)) {
            // No byte at all for a broadcast ping (which also waits for the writer to start).
            ctx.output.Note("No answer to a broadcast ping at " + std::to_string(rate) + " baud: skipped");
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    char summary[120];
    std::snprintf(summary, sizeof summary, "%zu servo%s found in %.2f s", found.size(), found.size() == 1 ? "" : "s",
                  seconds);
    size_t duplicates = 0;
    for (const QuickScan::Found& servo : found) duplicates += servo.duplicate;
    if (ctx.output.Json())
        ctx.output.Result({}, json{{"found", found.size()}, {"duplicates", duplicates}, {"seconds", seconds},
                                   {"paced", ctx.options.paced}});
    else
        ctx.output.Note(summary);
    if (found.empty()) return ctx.output.Error(kExitNoAnswer, "no servo answered");
    return kExitOk;
}

}  // namespace CtlScan
