// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <span>
#include <string>

#include "ServoSample.h"

// One sample as PlotJuggler's UDP server reads it with its JSON parser: one object per datagram,
// the time in seconds since 1970 in "timestamp" (the parser's "use field as timestamp"), and an
// object per servo whose values the parser names servo_1/position, servo_1/speed, …:
//
//   {"timestamp":1797490923.123456,"servo_1":{"position":512,"speed":0,"load":0,
//    "voltage":12.1,"temperature":31}}
//
// Only what was read is there: a recording's samples carry the positions alone.
namespace PlotJugglerJson {

inline constexpr const char* kTimestampField = "timestamp";

std::string Message(std::chrono::system_clock::time_point when,
                    std::span<const ServoSample> servos);

}  // namespace PlotJugglerJson
