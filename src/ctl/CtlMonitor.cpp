// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlMonitor.h"

#include <algorithm>
#include <thread>

#include "CCtlInterrupt.h"
#include "CPacketMonitor.h"
#include "CStatusSniffer.h"
#include "CUdpPlotStream.h"
#include "ControlTable.h"
#include "CtlMotion.h"
#include "RowFormat.h"
#include "ServoPacket.h"

namespace CtlMonitor {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Prints the traffic on the line as rows and, when IDs are given, causes part of it by asking
// those servos for their status. Prepare makes the monitor, which Run then needs in ctx.inputs.
// Run's loop alternates status rounds with polls: a poll moves rows from the monitor into a
// buffer, and show prints them, feeds the sniffer for the plot and empties the buffer. Results of
// the requests are not looked at here, since the answers come back as rows through the tap.
constexpr std::chrono::milliseconds kPollPeriod{40};  // 25 Hz, as the window polls
constexpr double kDefaultRounds = 25;                 // status rounds a second of the IDs given

}  // namespace

int Prepare(const CtlOptions&, const std::vector<std::string>&, CtlInputs& inputs, CtlOutput&) {
    inputs.monitor = std::make_unique<CPacketMonitor>();
    return kExitOk;
}

int Run(CtlContext& ctx, const std::vector<std::string>& args) {
    const auto polled = CtlMotion::Ids(ctx, args);
    if (!polled) return kExitUsage;
    const std::vector<uint8_t>& ids = *polled;
    CUdpPlotStream stream;
    std::string why;
    if (!ctx.options.motion.plot.empty() && !stream.Start(ctx.options.motion.plot, &why))
        return ctx.output.Error(kExitUsage, why);
    // Here --timeout limits the whole run; without it the interrupt gets no time limit.
    const std::optional<std::chrono::milliseconds> limit =
        ctx.options.timeoutMs ? std::optional(std::chrono::milliseconds(*ctx.options.timeoutMs))
                              : std::nullopt;
    CPacketMonitor& monitor = *ctx.inputs.monitor;  // tapped since the open
    CCtlInterrupt interrupt(limit);
    // Without IDs vornakctl writes nothing: another master asks.
    monitor.SetListenOnly(ids.empty());
    ctx.output.Note("Monitoring at " + std::to_string(ctx.bus.Rate()) + " baud; Ctrl+C ends");
    CStatusSniffer sniffer;
    std::vector<MonitorRow> rows;
    size_t shown = 0;
    auto show = [&] {
        for (const MonitorRow& row : rows) {
            // Microseconds are divided as a double to keep the fraction: 1234567 us becomes
            // 1234.567 ms.
            const auto since = std::chrono::duration_cast<std::chrono::microseconds>(row.row.first - monitor.Start());
            json object{{"time_ms", static_cast<double>(since.count()) / 1000.0},
                        {"wall_clock", RowFormat::WallClock(row.row.wall)},
                        {"direction", RowFormat::Direction(row)},
                        {"baud", row.row.baud},
                        {"raw", ServoPacket::Hex(row.row.bytes)},
                        {"intact", row.row.intact},
                        {"decoded", row.decoded},
                        {"dropped", monitor.DroppedBytes()}};
            if (row.id) object["id"] = *row.id;
            if (row.latency) object["latency_us"] = row.latency->count();
            ctx.output.Result(RowFormat::TextLine(row, monitor.Start()), object);
            if (const auto heard = sniffer.OnRow(row))
                stream.Send(std::span(&heard->sample, 1), heard->when);
        }
        shown += rows.size();
        rows.clear();
    };
    // An hz of 0 means no --hz was given, so the default rate stands in and the division below
    // never sees zero.
    const double hz = ctx.options.motion.hz > 0 ? ctx.options.motion.hz : kDefaultRounds;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / hz));
    // The rows show what went wrong with a request.
    const auto ignore = [](CServoRequests::Fault, const std::string&) {};
    auto nextRound = Clock::now(), nextPoll = Clock::now() + kPollPeriod;
    const std::stop_token stop = interrupt.Token();
    while (!stop.stop_requested()) {
        if (!ids.empty() && Clock::now() >= nextRound) {
            // One read per servo covers the present position through the present temperature, the
            // + 1 counting the last register in. The stop is tested before each servo, so a long
            // list delays the end by one request at most.
            for (uint8_t id : ids)
                if (!stop.stop_requested())
                    ctx.requests.ReadBytes(
                        id, ControlTable::kPresentPosition,
                        ControlTable::kPresentTemperature + 1 - ControlTable::kPresentPosition,
                        ignore);
            // A round that overran is not made up for. At 25 Hz a round due at 0 ms that ends at
            // 100 ms puts the next one at 100 ms, not at 40.
            nextRound = std::max(nextRound + period, Clock::now());
        }
        // Without IDs nextRound never advances, so it must stay out of the wait: a time already
        // past would make the loop spin.
        std::this_thread::sleep_until(ids.empty() ? nextPoll : std::min(nextPoll, nextRound));
        if (Clock::now() >= nextPoll) {
            monitor.Poll(Clock::now(), rows);
            show();
            nextPoll += kPollPeriod;
        }
    }
    // The tap comes off first, so that no new bytes arrive while Finish hands over the last rows.
    ctx.bus.SetTap(nullptr);
    monitor.Finish(rows);
    show();
    ctx.output.Note(std::to_string(shown) + " rows; " + std::to_string(monitor.DroppedBytes()) +
                    " bytes dropped" +
                    (stream.IsOn() ? "; " + std::to_string(stream.Sent()) + " samples sent to " +
                                         ctx.options.motion.plot
                                   : std::string()));
    // Note is silent with --json, so the totals go out once in either mode.
    if (ctx.output.Json()) ctx.output.Result({}, json{{"rows", shown}, {"dropped", monitor.DroppedBytes()}});
    return kExitOk;
}

}  // namespace CtlMonitor
