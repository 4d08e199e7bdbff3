// SPDX-License-Identifier: GPL-3.0-or-later
// The servos' health over a long poll, on the core alone (no window):
//  1. the whole path: servos 1-4 of an in-process simulated bus polled at 1 Mbaud as fast as the
//     unpaced writer and the answers allow (READ 36, 8 in turn, the Control page's status read);
//     the port tapped by a CPacketMonitor on its CMonitorThread with a CHealthWatch as observer;
//     the rows taken and dropped every 100 ms and the health table read as a window's timer
//     would; servo 2's alarm switched on and off every second. Resident memory every 10 s.
//  2. the tracker alone: 10 million rows of 4 servos with changing values and error bits:
//     nanoseconds per row, resident memory before and after.
//   health_bench [seconds]        (default 60)
// Target: memory flat (resident memory at the last mark within 1 MiB of the 10 s mark); the
// tracker well under a microsecond a row.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "CHealthTracker.h"
#include "CHealthWatch.h"
#include "CMonitorThread.h"
#include "CPacketMonitor.h"
#include "CServoCmd.h"
#include "CSimBus.h"
#include "ControlTable.h"
#include "ServoPacket.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void WholePath(int seconds) {
    std::vector<SimServoConfig> servos;
    for (uint8_t id = 1; id <= 4; ++id) {
        SimServoConfig servo;
        servo.id = id;
        servo.drift = 0;
        servos.push_back(servo);
    }
    CSimBus bus(servos, 9);
    if (!bus.Start()) {
        std::printf("simulated bus: %s\n", bus.Error().c_str());
        std::exit(1);
    }
    CServoCmd cmd;
    cmd.SetPaced(false);
    CPacketMonitor monitor;
    CHealthWatch watch;
    cmd.SetTap(monitor.Tap());
    cmd.SetBaudRate(1000000);
    if (cmd.OpenPath(bus.SlavePath()) != 1) {
        std::printf("open: %s\n", cmd.LastError().c_str());
        std::exit(1);
    }
    size_t rows = 0;
    long firstMark = 0, lastMark = 0;
    {
        CMonitorThread thread(monitor, CMonitorThread::kDefaultPeriod, &watch);
        const Clock::time_point start = Clock::now();
        Clock::time_point nextTake = start, nextMark = start + 10s, nextAlarm = start + 1s;
        bool alarm = false;
        std::vector<MonitorRow> taken;
        for (uint8_t id = 1; Clock::now() < start + std::chrono::seconds(seconds); id = id % 4 + 1) {
            cmd.SendPacket(id, ServoPacket::kRead, {ControlTable::kPresentPosition, 8});
            std::this_thread::sleep_for(1ms);
            const Clock::time_point now = Clock::now();
            if (now >= nextTake) {
                taken.clear();
                thread.Take(taken);
                rows += taken.size();
                (void)watch.Servos();
                (void)watch.TakeAlerts();
                nextTake += 100ms;
            }
            if (now >= nextAlarm) {
                alarm = !alarm;
                bus.SetAlarm(2, alarm ? ControlTable::kErrOverload : 0);
                nextAlarm += 1s;
            }
            if (now >= nextMark) {
                lastMark = ResidentKiB();
                if (!firstMark) firstMark = lastMark;
                std::printf("  %3lld s: resident %ld KiB, %zu rows\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - start).count()),
                            lastMark, rows);
                std::fflush(stdout);
                nextMark += 10s;
            }
        }
    }
    cmd.SetTap(nullptr);
    cmd.Close();
    bus.Stop();
    const std::vector<ServoHealth> health = watch.Servos();
    std::printf("whole path: %d s, %zu rows (%.0f a second), %zu servos in the table, worst ID %d with %llu replies;"
                " resident memory %+ld KiB from the 10 s mark to the last\n",
                seconds, rows, rows / static_cast<double>(seconds), health.size(), health.empty() ? 0 : health[0].id,
                health.empty() ? 0ULL : static_cast<unsigned long long>(health[0].replies), lastMark - firstMark);
}

void TrackerAlone() {
    constexpr int kRows = 10000000;
    std::vector<MonitorRow> rows(64);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint8_t id = static_cast<uint8_t>(i % 4 + 1);
        MonitorRow& row = rows[i];
        row.row.kind = BusRow::Kind::kPacket;
        row.row.direction = IBusTap::Direction::kRead;
        row.row.intact = true;
        row.id = id;
        row.readFrom = ControlTable::kPresentPosition;
        const uint8_t error = i % 16 == 3 ? ControlTable::kErrOverheating : 0;
        row.row.bytes = ServoPacket::Build(id, error, {0, 2, 0, 0, static_cast<uint8_t>(i * 7), 0,
                                                       static_cast<uint8_t>(115 + i % 10), static_cast<uint8_t>(30 + i % 20)});
    }
    CHealthTracker tracker;
    tracker.SetLimits({45, 118, 125});
    const long before = ResidentKiB();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRows; ++i) {
        MonitorRow& row = rows[static_cast<size_t>(i) % rows.size()];
        row.row.wall = std::chrono::system_clock::time_point(std::chrono::milliseconds(i));
        tracker.Take(row);
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRows;
    std::printf("tracker alone: %d rows, %.1f ns a row, %zu alerts, resident memory %+ld KiB\n", kRows, ns,
                tracker.TakeAlerts().size(), ResidentKiB() - before);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    TrackerAlone();
    WholePath(seconds > 0 ? seconds : 60);
    return 0;
}
