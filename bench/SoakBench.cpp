// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of the program against a vornak-sim process (servos 1 to 4 at 1000000 baud), in
// cycles of one minute: 20 s on the Control page (it polls servo 1 every 100 ms), then 40 s on the
// Curve page drawing all four curves at 20 ms while the swing panel swings every servo at 20 ms.
// Every minute: resident memory, the longest stall of the UI thread (the largest gap between the
// firings of a 10 ms timer, less 10 ms), and for the Curve ticks their mean period, the largest
// delay of a tick after it was due and the ticks 5 ms late or more; at the end the figures over the
// whole run. Beside the Curve ticks runs a reference: a timer of the same kind at 20 ms whose tick
// does nothing, so that what the machine itself does to a sleeping thread's wake-up (another
// process, a virtual CPU held by its host) can be told from what the program does. What the user
// gets is counted too: the samples the plot received and the swing goals written to the line.
//   soak_bench [minutes, 60]
// Targets: resident memory within 2 MiB of its size after the first minute; no UI stall over
// 100 ms; ticks on time (mean within 1 % of 20 ms, none more than 5 ms late).

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchTime.h"
#include "CDPanel.h"
#include "CDPanelInct.h"
#include "CPanel.h"
#include "CPeriodicTimer.h"
#include "CVornakDlg.h"
#include "LineCounter.h"
#include "SimProcess.h"

namespace {

using BenchTime::ResidentKiB;
using BenchTime::Run;
using Ms = std::chrono::duration<double, std::milli>;

void Click(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click"); }

// The largest gap between firings of a 10 ms timer on the UI thread, less the 10 ms.
class StallWatch {
public:
    StallWatch() {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_worst = std::max(m_worst, m_clock.restart() - 10); });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_clock.start();
        m_timer.start(10);
    }
    qint64 TakeWorst() {
        const qint64 worst = m_worst;
        m_worst = 0;
        return worst;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_worst = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;

    SimProcess sim("vornak-bench-soak", {"1@1000000", "2@1000000", "3@1000000", "4@1000000"});
    CVornakDlg dlg;
    auto line = std::make_shared<LineCounter>();  // swing goals on the line
    dlg.Command().SetTap(line);
    dlg.show();
    Click(dlg.Ctl<QPushButton>(1010));  // open COM 1
    Run(1000);
    if (!dlg.Command().IsOpen()) {
        std::fprintf(stderr, "port did not open: %s\n", dlg.Command().LastError().c_str());
        return 1;
    }
    auto* curve = static_cast<CDPanel*>(dlg.PageWidget(CVornakDlg::kCurve));
    auto* swing = static_cast<CDPanelInct*>(curve->ToolPanel(CDPanel::kSwingTab));
    curve->Ctl<QLineEdit>(1010)->setText(QStringLiteral("20"));
    swing->Ctl<QLineEdit>(1015)->setText(QStringLiteral("20"));
    for (int id : {1056, 1057, 1058, 1059}) Click(curve->Ctl<QCheckBox>(id));

    StallWatch stalls;
    CPeriodicTimer reference;
    using Timing = CPeriodicTimer::Timing;
    const char* const names[3] = {"sampling", "swing", "reference"};
    Timing total[3];  // ticks and late counts over the run
    long firstMinuteKiB = 0, mostKiB = 0;
    qint64 worstStall = 0;
    double meanLow = 1e9, meanHigh = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        dlg.SwitchPage(CVornakDlg::kControl);
        Run(20 * 1000);
        dlg.SwitchPage(CVornakDlg::kCurve);
        reference.Start(std::chrono::milliseconds(20), [] {});
        Click(curve->Ctl<QPushButton>(1012));  // Draw
        Click(swing->Ctl<QPushButton>(1054));  // Swing
        const uint64_t goals = line->goals;
        Run(40 * 1000);
        const uint64_t samples = curve->Plot()->Series().Appended();
        const uint64_t swung = line->goals - goals;
        const Timing timings[3] = {curve->SamplingTiming(),
                                   swing->SwingTiming(true), reference.RunTiming()};
        dlg.SwitchPage(CVornakDlg::kControl);  // stops both, as a user leaving the page
        reference.Stop();

        const long kib = ResidentKiB();
        if (minute == 1) firstMinuteKiB = kib;
        mostKiB = std::max(mostKiB, kib);
        const qint64 stall = stalls.TakeWorst();
        worstStall = std::max(worstStall, stall);
        std::printf("minute %3d: %ld KiB resident; UI stall %lld ms; %llu samples received, %llu swing goals sent",
                    minute, kib, static_cast<long long>(stall), static_cast<unsigned long long>(samples),
                    static_cast<unsigned long long>(swung));
        for (int i = 0; i < 3; ++i) {
            const Timing& t = timings[i];
            std::printf("; %s %llu ticks, mean %.3f ms, most late %.3f ms, %llu >= 5 ms", names[i],
                        static_cast<unsigned long long>(t.ticks), Ms(t.meanPeriod).count(),
                        Ms(t.mostLate).count(), static_cast<unsigned long long>(t.lateAtLeast[1]));
            total[i].ticks += t.ticks;
            total[i].mostLate = std::max(total[i].mostLate, t.mostLate);
            for (size_t step = 0; step < t.lateAtLeast.size(); ++step)
                total[i].lateAtLeast[step] += t.lateAtLeast[step];
            if (i < 2) {
                meanLow = std::min(meanLow, Ms(t.meanPeriod).count());
                meanHigh = std::max(meanHigh, Ms(t.meanPeriod).count());
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf(
        "soak of %d min: resident %ld KiB after the first minute, at most %ld KiB (+%ld KiB); "
        "longest UI stall %lld ms; tick mean periods %.3f..%.3f ms\n",
        minutes, firstMinuteKiB, mostKiB, mostKiB - firstMinuteKiB,
        static_cast<long long>(worstStall), meanLow, meanHigh);
    for (int i = 0; i < 3; ++i) {
        const Timing& t = total[i];
        std::printf(
            "  %-9s %llu ticks, most late %.3f ms; late by >= 1 ms: %llu, >= 5 ms: %llu, "
            ">= 20 ms: %llu, >= 100 ms: %llu\n",
            names[i], static_cast<unsigned long long>(t.ticks), Ms(t.mostLate).count(),
            static_cast<unsigned long long>(t.lateAtLeast[0]),
            static_cast<unsigned long long>(t.lateAtLeast[1]),
            static_cast<unsigned long long>(t.lateAtLeast[2]),
            static_cast<unsigned long long>(t.lateAtLeast[3]));
    }
    return 0;
}
