// SPDX-License-Identifier: GPL-3.0-or-later
// The Curve page's ticks together at short periods: the sampling tick drawing all four curves at
// 20 ms and a swing of the swing panel at 20 ms, against a vornak-sim process (servos 1 and 2),
// with the whole program running; once with the single-servo swing, once with the broadcast swing.
// For each tick: the ticks, the mean period, the largest delay of a tick after it was due and the
// ticks 5 ms late or more; beside them a reference timer at 20 ms whose tick does nothing shows
// what the machine itself does to a sleeping thread's wake-up. What the user gets: samples the
// plot received, sample requests and swing goals the writer put on the line (seen by a tap).
//   swing_tick_bench [seconds per run, 30]
// Targets: mean period within 1 % of 20 ms; no tick more than 5 ms late.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchTime.h"
#include "CButtonST.h"
#include "CDPanel.h"
#include "CDPanelInct.h"
#include "CPeriodicTimer.h"
#include "CPanel.h"
#include "CVornakDlg.h"
#include "LineCounter.h"
#include "SimProcess.h"

namespace {

using BenchTime::Run;

void Print(const char* tick, const CPeriodicTimer::Timing& timing) {
    using Ms = std::chrono::duration<double, std::milli>;
    std::printf(
        "  %-18s %6llu ticks, mean period %.3f ms, most late %.3f ms, %llu ticks >= 5 ms late\n",
        tick, static_cast<unsigned long long>(timing.ticks), Ms(timing.meanPeriod).count(),
        Ms(timing.mostLate).count(), static_cast<unsigned long long>(timing.lateAtLeast[1]));
}

void Click(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click"); }

void Measure(CVornakDlg& dlg, LineCounter& line, bool broadcast, int seconds) {
    auto* page = static_cast<CDPanel*>(dlg.PageWidget(CVornakDlg::kCurve));
    auto* swing = static_cast<CDPanelInct*>(page->ToolPanel(CDPanel::kSwingTab));
    for (int id : {1056, 1057, 1058, 1059}) Click(page->Ctl<QCheckBox>(id));
    page->Ctl<QLineEdit>(1010)->setText(QStringLiteral("20"));
    swing->Ctl<QLineEdit>(1015)->setText(QStringLiteral("20"));
    CPeriodicTimer reference;
    reference.Start(std::chrono::milliseconds(20), [] {});
    Click(page->Ctl<QPushButton>(1012));  // Draw
    QPushButton* button = swing->Ctl<QPushButton>(broadcast ? 1054 : 1016);
    Click(button);
    const uint64_t requests = line.requests, goals = line.goals;
    Run(seconds * 1000);
    const auto samples = page->Plot()->Series().Appended();
    std::printf("%s swing and sampling at 20 ms for %d s:\n",
                broadcast ? "broadcast" : "single-servo", seconds);
    std::printf("  on the line: %.1f sample requests/s, %.1f swing goals/s; %.1f samples received/s\n",
                double(line.requests - requests) / seconds, double(line.goals - goals) / seconds,
                double(samples) / seconds);
    Print("sampling tick", page->SamplingTiming());
    Print("swing tick", swing->SwingTiming(broadcast));
    Print("reference (empty)", reference.RunTiming());
    Click(button);
    Click(page->Ctl<QPushButton>(1012));
    for (int id : {1056, 1057, 1058, 1059}) Click(page->Ctl<QCheckBox>(id));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;

    SimProcess sim("vornak-bench-swing", {"1@1000000", "2@1000000"});
    CVornakDlg dlg;
    auto line = std::make_shared<LineCounter>();
    dlg.Command().SetTap(line);
    dlg.show();
    Click(dlg.Ctl<QPushButton>(1010));  // open COM 1
    dlg.SwitchPage(CVornakDlg::kCurve);
    Run(1000);
    if (!dlg.Command().IsOpen()) {
        std::fprintf(stderr, "port did not open: %s\n", dlg.Command().LastError().c_str());
        return 1;
    }
    Measure(dlg, *line, false, seconds);
    Measure(dlg, *line, true, seconds);
    return 0;
}
