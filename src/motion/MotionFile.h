// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "Motion.h"

// A motion as a JSON file, and its samples and poses as CSV for a spreadsheet:
//
//   {"format": "vornak-motion", "version": 1, "rate": 52.4,
//    "servos": [{"id": 1}, {"id": 2}],
//    "samples": [{"t": 0.0, "positions": [512, 300]}, {"t": 0.019, "positions": [514, 298]}],
//    "poses": [{"name": "Pose 1", "move_ms": 1000, "positions": [512, 300]}]}
//
// Written by the recorder's users (vornakctl record, the motion window), read back for playing.
namespace MotionFile {

inline constexpr const char* kFormat = "vornak-motion";
inline constexpr int kVersion = 1;
// One SYNC WRITE carries every servo of a step.
inline constexpr size_t kMostServos = 50;
inline constexpr int kFewestMoveMs = 10;
inline constexpr int kMostMoveMs = 600000;

// Why these servos cannot move together as one motion (none, more than kMostServos, an ID
// twice); empty when they can.
std::string ServosRefusal(std::span<const uint8_t> ids);

std::string ToJson(const Motion& motion);
// The motion in text; none with one line in *why naming what is wrong and where: not JSON,
// another format, a missing key, an ID twice, a sample or pose with another number of positions,
// a position out of 0..1023, times going back.
std::optional<Motion> Parse(const std::string& text, std::string* why);

// "time_s,servo_1,servo_2" and one line per sample.
std::string SamplesCsv(const Motion& motion);
// "pose,name,move_ms,servo_1,servo_2" and one line per pose.
std::string PosesCsv(const Motion& motion);

// The motion for other servos: each ID that map names becomes its value, the others stay. None
// with *why when map names a servo the motion does not have, or two servos would share an ID.
std::optional<Motion> MapIds(Motion motion, const std::map<uint8_t, uint8_t>& map,
                             std::string* why);

}  // namespace MotionFile
