// SPDX-License-Identifier: GPL-3.0-or-later
// The Curve page at work:
//  1. one paint of the plot at its real size (588 x 325) with 4 x 589 samples, all four curves,
//     the vertical grid and the cross-hair shown (2000 paints);
//  2. a status reply written to a pseudo-terminal until the plot has painted it (100 replies);
//  3. the whole program drawing all four curves at the default 20 ms period from servo 1 of a
//     vornak-sim process (a separate process, so only the program's own CPU time counts) that the
//     program keeps moving between 200 and 800: the share of one core, and the mean time between
//     samples (the sampling tick's period when no reply is lost);
//  4. with a second argument, the resident memory every minute while drawing for that long.
//   curve_page_bench [drawing seconds, 30] [memory seconds, 0]
// Targets: paint median under 1 ms; a reply on screen within one frame (16.7 ms at 60 Hz); under
// 10 % of one core; mean sample period within 1 % of 20 ms; memory flat.

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchTime.h"
#include "CDPanel.h"
#include "CPanel.h"
#include "CVornakDlg.h"
#include "PtyWindow.h"
#include "ServoPacket.h"
#include "SimProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

using BenchTime::CpuSeconds;
using BenchTime::ResidentKiB;
using BenchTime::Run;

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.3f ms, 95th %.3f ms, max %.3f ms\n", what, ms[ms.size() / 2],
                ms[ms.size() * 95 / 100], ms.back());
}

std::vector<uint8_t> StatusReply(int i) {
    const int position = 512 + static_cast<int>(400 * std::sin(i / 40.0));
    const int goal = i % 200 < 100 ? 900 : 100;
    const int speed = (i * 7) % 2048;
    const int load = (i * 13) % 2048;
    return ServoPacket::Build(
        1, 0,
        {uint8_t(goal), uint8_t(goal >> 8), 0, 1, 30, 30, uint8_t(position), uint8_t(position >> 8),
         uint8_t(speed), uint8_t(speed >> 8), uint8_t(load), uint8_t(load >> 8)});
}

void ShowAll(CDPanel* page) {
    for (int id : {1056, 1057, 1058, 1059})
        QMetaObject::invokeMethod(page->Ctl<QCheckBox>(id), "click");
}

std::vector<double> Paints(int paints) {
    CPanel plot;
    plot.resize(588, 325);
    for (Curve c : {Curve::kPosition, Curve::kGoal, Curve::kSpeed, Curve::kLoad})
        plot.SetShown(c, true);
    plot.SetVerticalGrid(true);
    plot.SetPlotId(1);
    for (int i = 0; i < 600; ++i)
        for (uint8_t b : StatusReply(i)) plot.OnServoByte(b);
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(300, 160));
    QImage image(plot.size(), QImage::Format_ARGB32_Premultiplied);  // the backing store's format
    std::vector<double> ms;
    for (int i = 0; i < paints; ++i) {
        auto t0 = Clock::now();
        plot.render(&image);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return ms;
}

// Reply written to the wire -> plot painted with the new sample.
std::vector<double> ReplyToPaint(int replies) {
    PtyWindow window;
    window.dlg.SwitchPage(CVornakDlg::kCurve);
    auto* page = static_cast<CDPanel*>(window.dlg.PageWidget(CVornakDlg::kCurve));
    ShowAll(page);
    CPanel* plot = page->Plot();
    plot->SetPlotId(1);
    PaintClock clock;
    plot->installEventFilter(&clock);
    Run(300);
    std::vector<double> ms;
    for (int i = 0; i < replies; ++i) {
        auto reply = StatusReply(i);
        const uint64_t before = plot->Series().Appended();
        auto sent = Clock::now();
        window.Write(reply);
        while (plot->Series().Appended() == before || clock.painted < sent)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ms.push_back(std::chrono::duration<double, std::milli>(clock.painted - sent).count());
        Run(20);
    }
    return ms;
}

// Draws servo 1 of a vornak-sim process that moves back and forth; prints the CPU share and the
// mean sample period, and the resident memory every minute of memorySeconds.
void Drawing(int seconds, int memorySeconds) {
    SimProcess sim("vornak-bench-curve-cpu", {});
    CVornakDlg dlg;
    dlg.show();
    QMetaObject::invokeMethod(dlg.Ctl<QPushButton>(1010), "click");
    dlg.SwitchPage(CVornakDlg::kCurve);
    Run(1000);  // settle
    if (!dlg.Command().IsOpen())
        std::fprintf(stderr, "port did not open: %s\n", dlg.Command().LastError().c_str());
    auto* page = static_cast<CDPanel*>(dlg.PageWidget(CVornakDlg::kCurve));
    ShowAll(page);
    QMetaObject::invokeMethod(page->Ctl<QPushButton>(1012), "click");  // Draw, 20 ms
    int move = 0;
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const int goal = ++move % 2 ? 800 : 200;
        dlg.Command().SendPacket(1, ServoPacket::kWrite,
                                 {30, uint8_t(goal), uint8_t(goal >> 8), 0, 2});
    });
    mover.start(1500);
    Run(1000);

    const CCurveSeries& series = page->Plot()->Series();
    const double cpu0 = CpuSeconds();
    const uint64_t samples0 = series.Appended();
    const auto t0 = Clock::now();
    Run(seconds * 1000);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double used = CpuSeconds() - cpu0;
    const uint64_t samples = series.Appended() - samples0;
    std::printf(
        "drawing for %.0f s: %.2f %% of one core; %llu samples, mean period %.3f ms; %zu kept\n",
        wall, 100 * used / wall, static_cast<unsigned long long>(samples), 1000 * wall / samples,
        series.Size());

    for (int minute = 0; minute * 60 < memorySeconds; ++minute) {
        std::printf("memory after %d min: %ld KiB resident, %zu samples kept\n", minute,
                    ResidentKiB(), series.Size());
        std::fflush(stdout);
        Run(60 * 1000);
    }
    if (memorySeconds > 0)
        std::printf("memory at the end: %ld KiB resident, %zu samples kept\n", ResidentKiB(),
                    series.Size());
}

}  // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int memorySeconds = argc > 2 ? std::atoi(argv[2]) : 0;

    Print("plot paint, 588 x 325, 4 x 589 samples", Paints(2000));
    Print("status reply to painted plot", ReplyToPaint(100));
    Drawing(seconds, memorySeconds);
    return 0;
}
