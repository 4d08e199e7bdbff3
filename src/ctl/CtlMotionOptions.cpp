// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlMotionOptions.h"

#include <charconv>
#include <cmath>

#include "CMotionRecorder.h"
#include "CUdpPlotStream.h"
#include "CtlContext.h"
#include "MotionPlan.h"

namespace {

// Turns the motion options into fields of CtlMotionOptions, one call of Parse for each option the
// command line parser offers. NotMine comes back before takeValue is called, so the caller can go
// on testing the name with no argument used up. The value parameter refers to the string that
// takeValue fills, so it is read only after that call. Decimal and ParseMap check the form and
// range of what was given.
std::optional<double> Decimal(const std::string& text, double low, double high) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number, so "5x" fails at ptr != end. The range test is negated as
    // a whole so that NaN, for which both comparisons are false, is refused too.
    if (ec != std::errc() || ptr != end || !(value >= low && value <= high)) return std::nullopt;
    return value;
}

// "1=7,2=8": each servo of the motion and the servo it plays on.
bool ParseMap(const std::string& text, std::map<uint8_t, uint8_t>& map) {
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // Without a further comma the count is still larger than what is left, so substr takes the
        // rest. "1=7,2=8" gives "1=7" from 0 with the comma at 3, then "2=8" from 4.
        const std::string pair = text.substr(start, comma - start);
        const size_t eq = pair.find('=');
        const auto from =
            eq == std::string::npos ? std::nullopt : CtlContext::ParseId(pair.substr(0, eq));
        const auto to =
            eq == std::string::npos ? std::nullopt : CtlContext::ParseId(pair.substr(eq + 1));
        // A servo may be mapped once only, though two may share a target. An empty pair, as after
        // a trailing comma, has no '=' and is refused.
        if (!from || !to || map.count(*from)) return false;
        map[*from] = *to;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

CtlMotionOptions::Parsed CtlMotionOptions::Parse(const std::string& name,
                                                 const std::function<bool()>& takeValue,
                                                 const std::string& value, std::string* error) {
    bool* flag = name == "--torque-off"  ? &torqueOff
                 : name == "--torque-on" ? &torqueOn
                 : name == "--limp"      ? &limp
                 : name == "--loop"      ? &loop
                 : name == "--dry-run"   ? &dryRun
                 : name == "--poses"     ? &poses
                                         : nullptr;
    if (flag) {
        *flag = true;
        return Parsed::Taken;
    }
    if (name != "--hz" && name != "--time" && name != "--speed" && name != "--map" &&
        name != "--plot")
        return Parsed::NotMine;
    if (!takeValue()) return Parsed::Refused;
    const auto refuse = [&](const std::string& expected) {
        *error = name + ": " + expected + " expected: " + value;
        return Parsed::Refused;
    };
    if (name == "--hz") {
        const auto hz = Decimal(value, CMotionRecorder::kSlowest, CMotionRecorder::kFastest);
        if (!hz) return refuse("rounds a second, 0.1..1000,");
        this->hz = *hz;
    } else if (name == "--time") {
        const auto seconds = Decimal(value, 0.001, 1e6);
        if (!seconds) return refuse("seconds");
        // The lower bound of 0.001 s comes to 1 ms, so the limit is never zero; 2.5 becomes 2500
        // ms.
        time = std::chrono::milliseconds(std::llround(*seconds * 1000));
    } else if (name == "--speed") {
        const auto factor = Decimal(value, MotionPlan::kSlowest, MotionPlan::kFastest);
        if (!factor) return refuse("a factor of 0.1..10");
        speed = *factor;
    } else if (name == "--map") {
        // A repeated --map replaces the earlier one; without the clear, an ID named in both would
        // be refused as a duplicate.
        map.clear();
        if (!ParseMap(value, map)) return refuse("A=B,... (servo IDs 0..253, each A once)");
    } else {
        // The target is only checked here; its text is kept for the command, which starts the
        // stream with it.
        if (!CUdpPlotStream::ParseTarget(value, error)) return Parsed::Refused;
        plot = value;
    }
    return Parsed::Taken;
}

