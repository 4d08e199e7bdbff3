// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlMonitor.h"

#include <csignal>
#include <thread>

#include "CPacketMonitor.h"
#include "RowFormat.h"

namespace CtlMonitor {

// Prints the traffic on the bus as it is decoded, until a signal or the time limit ends the loop.
// A tap on the bus feeds the monitor, Run polls it at a fixed period, and each batch of rows is
// written, counted and cleared. The signal handler does no more than raise this flag, which the
// loop tests before each wait.
std::atomic<bool> g_stop{false};

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollPeriod{40};  // 25 Hz, as the window polls

extern "C" void OnSignal(int) { g_stop.store(true); }

}  // namespace

int Run(CtlContext& ctx) {
    // An earlier run in the same process may have left the flag raised, which would end this one
    // at once.
    g_stop.store(false);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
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
            json object{{"time_ms", RowFormat::Milliseconds(row, monitor.Start())},
                        {"direction", RowFormat::Direction(row)},
                        {"baud", row.row.baud},
                        {"decoded", row.decoded}};
            // A row without an ID leaves the key out of its object.
            if (row.id) object["id"] = *row.id;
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
    // The tap comes off before Finish collects the last rows, and before the monitor it leads to
    // goes out of scope.
    ctx.bus.SetTap(nullptr);
    monitor.Finish(rows);
    show();
    // With the default action back, Ctrl+C ends the process again instead of raising a flag nobody
    // polls.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ctx.output.Note(std::to_string(shown) + " rows; " + std::to_string(monitor.DroppedBytes()) + " bytes dropped");
    return kExitOk;
}

}  // namespace CtlMonitor
