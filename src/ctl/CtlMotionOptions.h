// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The options of record, play and monitor --plot, parsed among vornakctl's options (CtlOptions).
struct CtlMotionOptions {
    double hz = 0;  // --hz N: rounds a second (0: record as fast as it can)
    std::optional<std::chrono::milliseconds> time;  // --time S: stop after S seconds
    bool torqueOff = false;                         // --torque-off: record servos moved by hand
    bool torqueOn = false;                          // --torque-on: play may turn torque on
    bool limp = false;               // --limp: a stopped play lets go instead of holding
    bool loop = false;               // --loop
    double speed = 1;                // --speed F
    bool dryRun = false;             // --dry-run
    bool poses = false;              // --poses: play the poses, not the recording
    std::map<uint8_t, uint8_t> map;  // --map A=B,...: the motion's servo A plays on B
    std::string plot;                // --plot HOST:PORT: samples to PlotJuggler

    enum class Parsed { NotMine, Taken, Refused };
    // One option: name, and its value through takeValue (which reports a missing one). Refused
    // with *error for a bad value.
    Parsed Parse(const std::string& name, const std::function<bool()>& takeValue,
                 const std::string& value, std::string* error);
};
