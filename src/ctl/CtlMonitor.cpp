// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlMonitor.h"

#include <csignal>
#include <thread>

#include "CPacketMonitor.h"
#include "RowFormat.h"
#include "ServoPacket.h"

namespace CtlMonitor {

std::atomic<bool> g_stop{false};

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollPeriod{40};  // 25 Hz, as the window polls

extern "C" void OnSignal(int) { g_stop.store(true); }

}  // namespace

int Run(CtlContext& ctx) {
    g_stop.store(false);
    struct sigaction stop {}, previousInt {}, previousTerm {};
    stop.sa_handler = OnSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, &previousInt);
    ::sigaction(SIGTERM, &stop, &previousTerm);
    CPacketMonitor monitor;
    monitor.SetListenOnly(true);  // vornakctl writes nothing here: another master asks
    ctx.bus.SetTap(monitor.Tap());
    const auto end = ctx.options.timeoutMs ? Clock::now() + std::chrono::milliseconds(*ctx.options.timeoutMs)
                                           : Clock::time_point::max();
    ctx.output.Note("Monitoring at " + std::to_string(ctx.bus.Rate()) + " baud; Ctrl+C ends");
    std::vector<MonitorRow> rows;
    size_t shown = 0;
    auto show = [&] {
        for (const MonitorRow& row : rows) {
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
        }
        shown += rows.size();
        rows.clear();
    };
    while (!g_stop.load() && Clock::now() < end) {
        std::this_thread::sleep_for(kPollPeriod);
        monitor.Poll(Clock::now(), rows);
        show();
    }
    ctx.bus.SetTap(nullptr);
    monitor.Finish(rows);
    show();
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ctx.output.Note(std::to_string(shown) + " rows; " + std::to_string(monitor.DroppedBytes()) + " bytes dropped");
    if (ctx.output.Json()) ctx.output.Result({}, json{{"rows", shown}, {"dropped", monitor.DroppedBytes()}});
    return kExitOk;
}

}  // namespace CtlMonitor
