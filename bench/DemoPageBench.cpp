// SPDX-License-Identifier: GPL-3.0-or-later
// The performance demo against two servos of the simulated bus: servo 1 is turned by hand to a
// new position every half second, servo 2 follows. For each period given (default: 40 ms, the
// page's default, and 24 ms, the shortest it accepts) it prints the polls per second on the wire
// (target: 1000 / period), the follow latency from the turn by hand to servo 2's new goal position
// (target: within two periods plus 20 ms of writer pacing), and the latency of the last turns
// against the first (a growing write queue would show as a growing latency). Exits 1 when servo 2
// missed a turn or a target was missed.
//
// Usage: demo_page_bench [turns] [period ms ...]   (default 40 turns, periods 40 and 24)
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CDDemo.h"
#include "SimShell.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Polls(const SimShell& shell) {
    int polls = 0;
    for (const auto& text : shell.Sent()) polls += text == "→ 1 READ 36 2";
    return polls;
}

// Runs the event loop closely (the simulator's registers change on its own thread, unannounced)
// until servo 2 has the goal position.
bool FollowedWithin(SimShell& shell, uint16_t position, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (SimTable::Get16(shell.bus->Registers(2).value(), ControlTable::kGoalPosition) != position) {
        if (Clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// True when the targets were met.
bool Measure(int turns, int periodMs) {
    SimShell shell({"1@1000000:drift=0", "2@1000000"});
    shell.dlg->SwitchPage(CVornakDlg::kDemo);
    auto* page = static_cast<CDDemo*>(shell.dlg->PageWidget(CVornakDlg::kDemo));
    shell.Press(1010);
    SimShell::Run(SimShell::kSettleMs);
    page->Ctl<QLineEdit>(1043)->setText(QString::number(periodMs));
    page->Ctl<QAbstractButton>(1028)->click();
    SimShell::Run(SimShell::kSettleMs);

    std::vector<double> latencies;
    bool followed = true;
    const int polls0 = Polls(shell);
    const auto start = Clock::now();
    for (int i = 0; i < turns; ++i) {
        const uint16_t position = static_cast<uint16_t>(i % 2 ? 300 + i : 700 - i);
        const auto turned = Clock::now();
        shell.bus->SetPosition(1, position);
        followed &= FollowedWithin(shell, position, std::chrono::seconds(5));
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - turned).count());
        SimShell::Run(500);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double pollRate = (Polls(shell) - polls0) / seconds;
    const size_t quarter = std::max<size_t>(1, latencies.size() / 4);
    const double first = Median({latencies.begin(), latencies.begin() + static_cast<long>(quarter)});
    const double last = Median({latencies.end() - static_cast<long>(quarter), latencies.end()});
    const double worst = *std::max_element(latencies.begin(), latencies.end());
    std::printf("period %d ms: %.1f polls/s (target %.1f); follow latency median %.1f ms, max %.1f ms "
                "(target %d ms); first quarter %.1f ms, last quarter %.1f ms; servo 2 followed every turn: %s\n",
                periodMs, pollRate, 1000.0 / periodMs, Median(latencies), worst, 2 * periodMs + 20, first, last,
                followed ? "yes" : "NO");
    return followed && pollRate >= 0.9 * 1000.0 / periodMs && Median(latencies) <= 2 * periodMs + 20 &&
           last <= first + periodMs;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int turns = argc > 1 ? std::atoi(argv[1]) : 40;
    std::vector<int> periods;
    for (int i = 2; i < argc; ++i) periods.push_back(std::atoi(argv[i]));
    if (periods.empty()) periods = {40, CDDemo::kMsPerPacket * CDDemo::kPerformanceStepPackets};
    if (turns <= 0 || std::any_of(periods.begin(), periods.end(), [](int p) { return p < 1; })) {
        std::fprintf(stderr, "usage: demo_page_bench [turns] [period ms ...]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool met = true;
    for (int period : periods) met &= Measure(turns, period);
    return met ? 0 : 1;
}
