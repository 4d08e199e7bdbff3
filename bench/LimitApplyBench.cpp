// SPDX-License-Identifier: GPL-3.0-or-later
// The Limit page's apply against a servo of the simulated bus: the six WRITE packets must reach
// the wire about 50 ms apart (the writer thread adds a few milliseconds either way), and the press
// must not hold the UI thread for the 250 ms of spacing. Prints, over the given number of
// applies, the gaps between consecutive packets on the wire (from the bus trace) and how long the
// press kept the UI thread; exits 1 when the servo did not take a value or a gap was under 30 ms.
//
// Usage: limit_apply_bench [applies]   (default 20)
#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CDLimit.h"
#include "SimShell.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Spread {
    double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char* argv[]) {
    const int applies = argc > 1 ? std::atoi(argv[1]) : 20;
    if (applies <= 0) {
        std::fprintf(stderr, "usage: limit_apply_bench [applies]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SimShell shell({"1@1000000:drift=0"});
    shell.dlg->SwitchPage(CVornakDlg::kLimit);
    auto* page = static_cast<CDLimit*>(shell.dlg->PageWidget(CVornakDlg::kLimit));
    shell.Press(1010);
    SimShell::Run(SimShell::kSettleMs);

    auto writes = [&shell] {
        std::vector<double> times;
        for (const auto& entry : shell.bus->Trace().Entries())
            if (!entry.fromServos && entry.text.find(" WRITE ") != std::string::npos)
                times.push_back(std::chrono::duration<double, std::milli>(entry.time).count());
        return times;
    };
    std::vector<double> gaps, presses;
    bool taken = true;
    for (int i = 0; i < applies; ++i) {
        const int torque = 1023 - i;  // a new value each time, so every apply is checked
        page->Ctl<QSlider>(1049)->setValue(1023 - torque);
        const size_t before = writes().size();
        const auto start = Clock::now();
        page->Ctl<QAbstractButton>(1014)->click();
        presses.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        SimShell::RunUntil([&] { return writes().size() >= before + 6; }, 5000);
        const auto times = writes();
        for (size_t k = before + 1; k < times.size(); ++k) gaps.push_back(times[k] - times[k - 1]);
        taken &= SimShell::RunUntil(
            [&] { return SimTable::Get16(shell.bus->Registers(1).value(), 14) == torque; }, 2000);
    }
    const Spread gap = SpreadOf(gaps);
    const Spread press = SpreadOf(presses);
    std::printf(
        "%d applies, %zu gaps between apply packets on the wire: min %.1f ms, median %.1f ms, max "
        "%.1f ms\n",
        applies, gaps.size(), gap.min, gap.median, gap.max);
    std::printf(
        "UI thread held by the press: median %.2f ms, max %.2f ms; servo took every value: %s\n",
        press.median, press.max, taken ? "yes" : "NO");
    return taken && gaps.size() == static_cast<size_t>(applies) * 5 && gap.min >= 30.0 ? 0 : 1;
}
