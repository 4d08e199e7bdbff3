// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Motion.h"
#include "SyncWrite.h"

// What a playback sends and when, worked out before anything moves: one SYNC WRITE per step, each
// servo with its own goal and a Moving Speed that brings it there just when the next step is due,
// so that all servos of a step arrive together.
//
// A recording: a lead-in step moves from where the servos are to the first sample; from then on
// the step due at sample k's time (played at speed times the recorded pace) carries sample k + 1,
// which the servos reach at that sample's time; the last frame goes at least at the fastest pace
// of the frames before it, so that a servo that fell behind still arrives. Poses: each step carries a pose, due when the move
// to the pose before it has ended. A pass ends when its last move has.
//
// Pure functions: any thread.
namespace MotionPlan {

struct Step {
    std::chrono::microseconds due{0};  // since the start of the pass
    std::string what;                  // "frame 12 (0.480 s)", "pose 2 "Wave"", "to the start"
    std::vector<SyncWrite::Goal> goals;
    std::vector<uint8_t> packet;  // the SYNC WRITE
};

struct Pass {
    std::vector<Step> steps;
    std::chrono::microseconds end{0};  // when its last move has ended
};

// What a servo allows: its angle limits; both 0 is a servo turning as a motor.
struct Limits {
    int cw = 0;
    int ccw = 1023;
    bool Wheel() const { return cw == 0 && ccw == 0; }
};

inline constexpr double kSlowest = 0.1;  // speed factors
inline constexpr double kFastest = 10;

// The Moving Speed that carries an output over distance position units in seconds: at least 1
// (0 would be full speed), at most 1023 (full speed, for a move too short for its distance).
int SpeedFor(int distance, double seconds);

// One pass over the samples (poses false) or the poses, starting with the servos at from.
Pass Build(const Motion& motion, bool poses, const std::vector<int>& from, double speed,
           std::chrono::milliseconds leadIn);

// Why the motion cannot be played on servos with these limits (one per servo, in the order of
// motion.ids): a servo turning as a motor, or the first goal outside its servo's angle limits,
// named with its frame or pose. None when every goal is within them.
std::optional<std::string> Refusal(const Motion& motion, bool poses,
                                   std::span<const Limits> limits);

}  // namespace MotionPlan
