// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "LineSettings.h"

// A USB serial adapter's latency timer, read back after the port opened: the adapter hands
// received bytes on only when its timer runs out (16 ms by default), so every answer of a
// servo comes up to that much later — the most common cause of a slow bus and of answers taken
// for missing. The open has asked for low latency (which sets an FTDI adapter's timer to 1 ms);
// a timer still above 1 ms is set to 1 ms through sysfs where this user may, and otherwise
// reported once with the fix.
namespace LatencyCheck {

struct Report {
    enum class Result {
        kNoTimer,  // not a USB serial adapter with a latency timer (a pseudo-terminal, ttyS, ACM)
        kLow,      // 1 ms (or less) after the open
        kHigh,     // above 1 ms after the open: text says so
    };
    Result result = Result::kNoTimer;
    std::optional<int> timerMs;        // as read back after the open
    LineSettings::LowLatency request;  // what became of the open's low-latency request
    std::string text;                  // for kHigh: one line for the user with the fix; else empty
    std::string timerPath;             // for kHigh: the timer's file in sysfs
};

// devicePath as it was opened (a COM link or a by-id path is followed to its tty).
Report AfterOpen(const std::string& devicePath, LineSettings::LowLatency request,
                 const std::string& sysfsRoot = "/sys");

}  // namespace LatencyCheck
