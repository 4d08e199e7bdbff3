// SPDX-License-Identifier: GPL-3.0-or-later
#include "MotionPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ControlTable.h"
#include "MotionTexts.h"

namespace MotionPlan {

namespace {

using std::chrono::microseconds;

// Rounds to the nearest microsecond. Callers convert times counted from the start of the pass, not
// single gaps, so rounding errors do not add up over a long recording.
microseconds Micros(double seconds) { return microseconds(std::llround(seconds * 1e6)); }

// from and to must hold a position for each of motion.ids, in the same order. The speed is worked
// out per servo from its own distance, so one with 200 units to go gets about twice the speed of
// one with 100.
Step MoveTo(const Motion& motion, microseconds due, std::string what, const std::vector<int>& from,
            const std::vector<int>& to, double seconds) {
    Step step{due, std::move(what), {}, {}};
    for (size_t i = 0; i < motion.ids.size(); ++i)
        step.goals.push_back({motion.ids[i], to[i], SpeedFor(std::abs(to[i] - from[i]), seconds)});
    step.packet = SyncWrite::Build(step.goals).front();  // at most MotionFile::kMostServos servos
    return step;
}

// speed must be above 0, as it divides the times. A motion without samples gives a pass with no
// steps that ends at 0.
Pass Samples(const Motion& motion, const std::vector<int>& from, double speed,
             std::chrono::milliseconds leadIn) {
    Pass pass;
    const std::vector<MotionSample>& samples = motion.samples;
    if (samples.empty()) return pass;
    const double lead = std::chrono::duration<double>(leadIn).count();
    // When sample k is reached, in seconds from the start of the pass. Times count from the first
    // sample, so a recording that begins late adds no pause. With a lead-in of 1 s and speed 2,
    // samples at 0 and 0.5 s are reached at 1 and 1.25 s: the step for the second is due at 1 s
    // and has 0.25 s to move.
    const auto played = [&](size_t k) {
        return lead + (samples[k].time - samples[0].time) / speed;
    };
    pass.steps.push_back(
        MoveTo(motion, microseconds(0), MotionTexts::LeadIn(), from, samples[0].positions, lead));
    for (size_t k = 1; k < samples.size(); ++k)
        pass.steps.push_back(
            MoveTo(motion, Micros(played(k - 1)), MotionTexts::Frame(k + 1, samples[k].time),
                   samples[k - 1].positions, samples[k].positions, played(k) - played(k - 1)));
    pass.end = Micros(played(samples.size() - 1));
    // A servo that fell behind (a move faster than it can turn, a step late on the line) would
    // creep to the last goal at the last frame's pace, near 0 where the motion comes to rest: the
    // last frame goes at the fastest pace the servo had in the frames instead, and it arrives.
    if (pass.steps.size() > 2) {
        // Step 0 is the lead-in and is left out of the comparison, so at least one frame must lie
        // between it and the last. The speed is only ever raised.
        Step& last = pass.steps.back();
        for (size_t i = 0; i < last.goals.size(); ++i)
            for (size_t k = 1; k + 1 < pass.steps.size(); ++k)
                last.goals[i].speed = std::max(last.goals[i].speed, pass.steps[k].goals[i].speed);
        // MoveTo built the packet from the old speeds, so it has to be built again to carry the
        // new ones.
        last.packet = SyncWrite::Build(last.goals).front();
    }
    return pass;
}

// Two poses of 1000 ms at speed 2 are due at 0 and 0.5 s, and the pass ends at 1 s. There is no
// separate lead-in: the first pose's own move time covers the way from where the servos are.
Pass Poses(const Motion& motion, const std::vector<int>& from, double speed) {
    Pass pass;
    double at = 0;
    const std::vector<int>* before = &from;
    for (size_t k = 0; k < motion.poses.size(); ++k) {
        const MotionPose& pose = motion.poses[k];
        const double seconds = pose.moveMs / 1000.0 / speed;
        pass.steps.push_back(MoveTo(motion, Micros(at), MotionTexts::Pose(k + 1, pose.name),
                                    *before, pose.positions, seconds));
        at += seconds;
        // Points into motion, which outlives the loop, so no positions are copied.
        before = &pose.positions;
    }
    pass.end = Micros(at);
    return pass;
}

}  // namespace

int SpeedFor(int distance, double seconds) {
    // Written as a negation so that NaN is caught along with 0 and negative times, before the
    // division.
    if (!(seconds > 0)) return 1023;
    // Rounded up, so that a servo is early rather than late. The clamp works on the double, before
    // the cast, since a huge quotient would not fit an int; a distance of 0 gives 1.
    const double speed =
        std::ceil(distance / (seconds * ControlTable::kPositionsPerSecondPerSpeed));
    return static_cast<int>(std::clamp(speed, 1.0, 1023.0));
}

Pass Build(const Motion& motion, bool poses, const std::vector<int>& from, double speed,
           std::chrono::milliseconds leadIn) {
    return poses ? Poses(motion, from, speed) : Samples(motion, from, speed, leadIn);
}

// limits must hold at least one entry per servo, as it is indexed without a check. Only the list
// that poses selects is looked at.
std::optional<std::string> Refusal(const Motion& motion, bool poses,
                                   std::span<const Limits> limits) {
    // Comes before the goals: limits of 0 and 0 would otherwise make a range that holds only
    // position 0 and give a misleading reason.
    for (size_t i = 0; i < motion.ids.size(); ++i)
        if (limits[i].Wheel()) return MotionTexts::WheelMode(motion.ids[i]);
    const auto outside = [&](const std::vector<int>& goals,
                             const std::string& where) -> std::optional<std::string> {
        for (size_t i = 0; i < motion.ids.size(); ++i) {
            // The two limits may come in either order, so they are sorted first. Both ends belong
            // to the range: with 200 and 800, a goal of 800 passes and 801 is refused.
            const int low = std::min(limits[i].cw, limits[i].ccw),
                      high = std::max(limits[i].cw, limits[i].ccw);
            if (goals[i] < low || goals[i] > high)
                return MotionTexts::OutsideLimits(where, motion.ids[i], goals[i], low, high);
        }
        return std::nullopt;
    };
    if (poses) {
        for (size_t k = 0; k < motion.poses.size(); ++k)
            if (auto why = outside(motion.poses[k].positions,
                                   MotionTexts::Pose(k + 1, motion.poses[k].name)))
                return why;
    } else {
        // Sample k is named frame k + 1, as in the steps that Samples builds, so a refusal and a
        // running playback speak of the same frame.
        for (size_t k = 0; k < motion.samples.size(); ++k)
            if (auto why = outside(motion.samples[k].positions,
                                   MotionTexts::Frame(k + 1, motion.samples[k].time)))
                return why;
    }
    return std::nullopt;
}

}  // namespace MotionPlan
