// A long run of the program against a vornak-sim process (servos 1 to 4 at 1000000 baud), in
// cycles of one minute: 20 s on the Control page (it polls servo 1 every 100 ms), then 40 s on the
// Curve page drawing all four curves at 20 ms while the swing panel swings every servo at 20 ms.
// Every minute: resident memory, the longest stall of the UI thread (the largest gap between the
// firings of a 10 ms timer, less 10 ms), and for the Curve ticks their mean period and the largest
// delay of a tick after it was due; at the end the figures over the whole run.
//   soak_bench [minutes, 60]
// Targets: resident memory within 2 MiB of its size after the first minute; no UI stall over
// 100 ms; ticks on time (mean within 1 % of 20 ms, none more than 5 ms late).
#include <unistd.h>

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
#include <fstream>

#include "BenchTime.h"
#include "CDPanel.h"
#include "CDPanelInct.h"
#include "CVornakDlg.h"
#include "SimProcess.h"

namespace {

using BenchTime::Run;
using Ms = std::chrono::duration<double, std::milli>;

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Click(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click"); }

// The largest gap between firings of a 10 ms timer on the UI thread, less the 10 ms.
class StallWatch {
public:
    StallWatch() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_worst = std::max(m_worst, m_clock.restart() - 10);
        });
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
    long firstMinuteKiB = 0, mostKiB = 0;
    qint64 worstStall = 0;
    double worstLateMs = 0, meanLow = 1e9, meanHigh = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        dlg.SwitchPage(CVornakDlg::kControl);
        Run(20 * 1000);
        dlg.SwitchPage(CVornakDlg::kCurve);
        Click(curve->Ctl<QPushButton>(1012));   // Draw
        Click(swing->Ctl<QPushButton>(1054));   // Swing
        Run(40 * 1000);
        const auto sampling = curve->SamplingTimer().RunTiming();
        const auto swinging = swing->SwingTimer(true).RunTiming();
        dlg.SwitchPage(CVornakDlg::kControl);    // stops both, as a user leaving the page

        const long kib = ResidentKiB();
        if (minute == 1) firstMinuteKiB = kib;
        mostKiB = std::max(mostKiB, kib);
        const qint64 stall = stalls.TakeWorst();
        worstStall = std::max(worstStall, stall);
        for (const auto& timing : {sampling, swinging}) {
            worstLateMs = std::max(worstLateMs, Ms(timing.mostLate).count());
            meanLow = std::min(meanLow, Ms(timing.meanPeriod).count());
            meanHigh = std::max(meanHigh, Ms(timing.meanPeriod).count());
        }
        std::printf("minute %3d: %ld KiB resident; UI stall %lld ms; sampling %llu ticks, mean %.3f ms, "
                    "most late %.3f ms; swing %llu ticks, mean %.3f ms, most late %.3f ms\n",
                    minute, kib, static_cast<long long>(stall), static_cast<unsigned long long>(sampling.ticks),
                    Ms(sampling.meanPeriod).count(), Ms(sampling.mostLate).count(),
                    static_cast<unsigned long long>(swinging.ticks), Ms(swinging.meanPeriod).count(),
                    Ms(swinging.mostLate).count());
        std::fflush(stdout);
    }
    std::printf("soak of %d min: resident %ld KiB after the first minute, at most %ld KiB (+%ld KiB); "
                "longest UI stall %lld ms; tick mean periods %.3f..%.3f ms, most late %.3f ms\n",
                minutes, firstMinuteKiB, mostKiB, mostKiB - firstMinuteKiB, static_cast<long long>(worstStall),
                meanLow, meanHigh, worstLateMs);
    return 0;
}
