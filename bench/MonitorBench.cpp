// SPDX-License-Identifier: GPL-3.0-or-later
// The packet monitor's window under load:
//  1. a saturated 1 Mbaud line: 100,000 bytes/s of status replies written to a pseudo-terminal
//     for 10 s with the monitor open: rows shown, bytes the tap lost, the UI thread's longest
//     stall (a 5 ms timer's largest gap beyond its period);
//  2. the whole program with the monitor open, against a vornak-sim process (servo 1): an
//     all-rates search, then the Curve page drawing at 20 ms for 10 s: samples drawn, rows, the
//     longest stall;
//  3. the memory of a full table: 200,000 rows of the Control page's status poll and its reply
//     (measured first, in a process that has not done anything else yet).
//   monitor_bench
// Targets: no stall over 50 ms; nothing lost by the tap at 1 Mbaud.

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "BenchTime.h"
#include "CDPanel.h"
#include "CMonitorModel.h"
#include "CMonitorWindow.h"
#include "CPanel.h"
#include "CPacketMonitor.h"
#include "CToolWindows.h"
#include "CVornakDlg.h"
#include "PtyWindow.h"
#include "ServoPacket.h"
#include "SimProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// The UI thread's longest stall while it lives: a 5 ms timer's largest gap beyond its period.
class StallMeter {
public:
    StallMeter() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_since.isValid()) m_worst = std::max(m_worst, m_since.elapsed() - kTickMs);
            m_since.restart();
        });
        m_timer.start(kTickMs);
    }
    qint64 WorstMs() const { return m_worst; }

private:
    static constexpr int kTickMs = 5;
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_worst = 0;
};

std::vector<uint8_t> StatusReply(int i) {
    const int position = 512 + i % 300;
    return ServoPacket::Build(1, 0, {uint8_t(position), uint8_t(position >> 8), 0, 0, 0, 0, 120, 40});
}

void SaturatedLine() {
    PtyWindow window;
    CMonitorWindow* monitor = window.dlg.Tools().OpenMonitor();
    BenchTime::Run(300);
    StallMeter stalls;
    constexpr int kSeconds = 10;
    constexpr size_t kBytesPerSecond = 100000;
    std::atomic<bool> done{false};
    size_t written = 0;
    std::thread flood([&] {
        std::vector<uint8_t> second;
        for (int i = 0; second.size() < kBytesPerSecond; ++i) {
            auto reply = StatusReply(i);
            second.insert(second.end(), reply.begin(), reply.end());
        }
        const auto start = Clock::now();
        for (int s = 0; s < kSeconds * 100; ++s) {  // 1/100 s each
            const size_t from = (s % 100) * kBytesPerSecond / 100, to = (s % 100 + 1) * kBytesPerSecond / 100;
            window.Write(std::vector<uint8_t>(second.begin() + from, second.begin() + to));
            written += to - from;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (s + 1)));
        }
        done = true;
    });
    while (!done) BenchTime::Run(100);
    flood.join();
    BenchTime::Run(500);
    std::printf("saturated 1 Mbaud line for %d s: %zu bytes written; %zu rows; %llu bytes lost by the tap; "
                "longest UI stall %lld ms\n",
                kSeconds, written, monitor->Model().Held(), static_cast<unsigned long long>(monitor->LostBytes()),
                static_cast<long long>(stalls.WorstMs()));
}

void SearchThenDraw() {
    SimProcess sim("vornak-bench-monitor", {"1@1000000"});
    CVornakDlg dlg;
    dlg.show();
    CMonitorWindow* monitor = dlg.Tools().OpenMonitor();
    StallMeter stalls;
    dlg.Ctl<QCheckBox>(1031)->setChecked(false);
    dlg.Ctl<QRadioButton>(1006)->setChecked(true);
    const auto start = Clock::now();
    QMetaObject::invokeMethod(dlg.Ctl<QPushButton>(1011), "click");
    auto* progress = dlg.Ctl<QListWidget>(1021);
    while (progress->count() == 0 || progress->item(progress->count() - 1)->text() != "Scan finished") BenchTime::Run(50);
    const double searched = std::chrono::duration<double>(Clock::now() - start).count();
    QMetaObject::invokeMethod(dlg.Ctl<QPushButton>(1011), "click");  // back to the pages
    const size_t searchRows = monitor->Model().Held();
    const qint64 searchStall = stalls.WorstMs();
    dlg.SwitchPage(CVornakDlg::kCurve);
    auto* page = static_cast<CDPanel*>(dlg.PageWidget(CVornakDlg::kCurve));
    QMetaObject::invokeMethod(page->Ctl<QCheckBox>(1056), "click");
    QMetaObject::invokeMethod(page->Ctl<QPushButton>(1012), "click");  // Draw, 20 ms
    const uint64_t samples0 = page->Plot()->Series().Appended();
    BenchTime::Run(10000);
    std::printf("all-rates search with the monitor open: %.1f s, %zu rows, longest UI stall %lld ms; then drawing "
                "at 20 ms for 10 s: %llu samples, %zu rows in all, longest UI stall %lld ms\n",
                searched, searchRows, static_cast<long long>(searchStall),
                static_cast<unsigned long long>(page->Plot()->Series().Appended() - samples0), monitor->Model().Held(),
                static_cast<long long>(stalls.WorstMs()));
}

void FullTable() {
    CPacketMonitor monitor;
    const auto start = monitor.Start();
    std::vector<MonitorRow> rows;
    const long before = BenchTime::ResidentKiB();
    CMonitorModel model(start);
    const std::vector<uint8_t> poll = ServoPacket::Build(1, ServoPacket::kRead, {36, 8});
    for (int i = 0; i < static_cast<int>(CMonitorModel::kMaxRows) / 2; ++i) {
        const auto at = start + std::chrono::milliseconds(10 * i);
        monitor.Feed({IBusTap::Direction::kWritten, 1000000, at, std::chrono::system_clock::now(), false, poll});
        monitor.Feed({IBusTap::Direction::kRead, 1000000, at + std::chrono::milliseconds(1),
                      std::chrono::system_clock::now(), false, StatusReply(i)});
        if (i % 1000 == 999) {
            monitor.Poll(at + std::chrono::seconds(1), rows);
            model.Append(rows);
        }
    }
    monitor.Finish(rows);
    model.Append(rows);
    const long after = BenchTime::ResidentKiB();
    std::printf("a full table: %zu rows, %ld KiB resident for them (%.0f bytes a row)\n", model.Held(), after - before,
                1024.0 * (after - before) / static_cast<double>(model.Held()));
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FullTable();  // first: the heap has not grown before it
    SaturatedLine();
    SearchThenDraw();
    return 0;
}
