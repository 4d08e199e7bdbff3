// SPDX-License-Identifier: GPL-3.0-or-later
// The Control page at work:
//  1. CPU time of the program while the page polls a servo of the simulated bus (run as a
//     separate vornak-sim process, so that only the program's own time is counted) for 30 s;
//  2. how long a status reply takes from the wire to the painted page: a reply written to a
//     pseudo-terminal, until the page has painted its new values (100 replies).
// Prints both; the targets are under 3 % of one core and within one frame (16.7 ms at 60 Hz).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <vector>

#include "BenchTime.h"
#include "CDControl.h"
#include "CVornakDlg.h"
#include "PtyWindow.h"
#include "ServoPacket.h"
#include "SimProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

using BenchTime::CpuSeconds;
using BenchTime::Run;

// Polls servo 1 of a vornak-sim process for the given time; returns the share of one core used.
double PollingCpu(int seconds) {
    SimProcess sim("vornak-bench-cpu", {});

    CVornakDlg dlg;
    dlg.show();
    QMetaObject::invokeMethod(dlg.Ctl<QPushButton>(1010), "click");
    Run(1000);  // settle
    if (!dlg.Command().IsOpen()) std::fprintf(stderr, "port did not open: %s\n", dlg.Command().LastError().c_str());
    auto* page = static_cast<CDControl*>(dlg.PageWidget(CVornakDlg::kControl));
    double cpu0 = CpuSeconds();
    auto t0 = Clock::now();
    Run(seconds * 1000);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    double used = CpuSeconds() - cpu0;
    std::printf("polling: position text %s after %.0f s\n", qPrintable(page->Ctl<QLabel>(1080)->text()), wall);
    return used / wall;
}

// Reply written to the wire -> page painted with the new value.
std::vector<double> ReplyToPaint(int replies) {
    PtyWindow window;
    auto* page = static_cast<CDControl*>(window.dlg.PageWidget(CVornakDlg::kControl));
    PaintClock clock;
    page->installEventFilter(&clock);
    Run(300);
    std::vector<double> ms;
    for (int i = 0; i < replies; ++i) {
        uint16_t position = static_cast<uint16_t>(100 + i);
        auto reply = ServoPacket::Build(1, 0, {uint8_t(position & 0xFF), uint8_t(position >> 8), 0, 0, 0, 0, 60, 40});
        auto sent = Clock::now();
        window.Write(reply);
        QString expected = QString::number(position);
        while (page->Ctl<QLabel>(1080)->text() != expected || clock.painted < sent)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ms.push_back(std::chrono::duration<double, std::milli>(clock.painted - sent).count());
        Run(20);
    }
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;

    std::vector<double> latency = ReplyToPaint(100);
    std::sort(latency.begin(), latency.end());
    std::printf("status reply to painted page: median %.2f ms, 95th %.2f ms, max %.2f ms\n",
                latency[latency.size() / 2], latency[latency.size() * 95 / 100], latency.back());

    double share = PollingCpu(seconds);
    std::printf("polling for %d s: %.2f %% of one core\n", seconds, share * 100);
    return 0;
}
