// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "CCurveSeries.h"

// The plot's samples as comma-separated text: a header line, then one line per sample kept,
// oldest first: its number since drawing started (from 1), the time it was received in ms since
// drawing started, goal and position, speed and load as signed values, and the speed and load
// registers as received.
namespace CurveCsv {

constexpr const char* kHeader = "sample,time_ms,goal,position,speed,load,speed_raw,load_raw";

std::string Text(const CCurveSeries& series);

}  // namespace CurveCsv
