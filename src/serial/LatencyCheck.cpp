// SPDX-License-Identifier: GPL-3.0-or-later
#include "LatencyCheck.h"

#include "SerialTexts.h"
#include "SysfsTty.h"

namespace LatencyCheck {

// Each early return hands back what is known so far: no tty name or no readable timer leaves
// kNoTimer, and a timer of 1 ms or less gives kLow with text and path empty.
Report AfterOpen(const std::string& devicePath, LineSettings::LowLatency request, const std::string& sysfsRoot) {
    using Result = Report::Result;
    Report report;
    report.request = request;
    const std::string name = SysfsTty::TtyName(sysfsRoot, devicePath);
    if (name.empty()) return report;
    report.timerMs = SysfsTty::Read(sysfsRoot, name).latencyMs;
    if (!report.timerMs) return report;
    report.result = Result::kLow;
    if (*report.timerMs <= 1) return report;
    const std::string timer = SysfsTty::LatencyTimerPath(sysfsRoot, name);

    using namespace SerialTexts;
    report.result = Result::kHigh;
    report.timerPath = timer;
    // The refusal is mentioned only for kRefused, not for a device without the setting. The timer
    // is known to be present here, so value_or never falls back to 0.
    report.text = devicePath + kLatencyHigh + std::to_string(report.timerMs.value_or(0)) + kLatencyCannotLower +
                  (request == LineSettings::LowLatency::kRefused ? kLowLatencyRefused : "") + kLatencyFix + timer;
    return report;
}

}  // namespace LatencyCheck
