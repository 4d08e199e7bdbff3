// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

#include "Motion.h"
#include "MotionLine.h"
#include "MotionPlan.h"

// Plays a motion: its recording at the recorded timing (faster or slower by a factor, looped if
// asked), or its poses, each step one SYNC WRITE of every servo's goal and speed (MotionPlan).
//
// Before anything moves, every servo is read: its angle limits, torque and position. A servo that
// cannot be read, one turning as a motor, a goal outside its servo's limits (named with servo and
// frame) or a servo whose torque is off while turning it on was not allowed refuse the whole
// motion, and nothing is sent. Torque goes on (one SYNC WRITE) only when the caller allows it.
//
// Stop means stop: after the std::stop_source's request_stop() nothing of the playback that was
// queued reaches the line (see CMotionRun); then the player either holds the servos where they are
// (reads their positions and makes them the goals) or lets them go limp (torque off), as the
// caller chose, and Play returns. A dry run reads and checks the same, sends nothing and hands
// every step to the sink at once.
//
// Threads: Play runs on the caller's worker thread and blocks until the motion ends, the stop has
// come and the servos hold, or it was refused; the stop from any thread. The sink runs on the
// playing thread as each step is queued, and must not block.
class CMotionPlayer {
public:
    enum class AtStop { Hold, Limp };
    struct Options {
        bool poses = false;     // the poses, not the recording
        double speed = 1;       // MotionPlan::kSlowest .. kFastest times the recorded pace
        bool loop = false;      // again and again, until the stop
        bool torqueOn = false;  // allowed to turn a servo's torque on
        AtStop atStop = AtStop::Hold;
        std::chrono::milliseconds leadIn{1000};  // from where the servos are to the first sample
        bool dryRun = false;
    };
    struct Outcome {
        enum class Result {
            Played,    // to the end (a dry run: every step listed)
            Stopped,   // the stop came; the servos hold or went limp, as chosen
            Refused,   // before anything moved: see text
            NoAnswer,  // a servo could not be read before anything moved: see text
        };
        Outcome() = default;
        Outcome(Result result, std::string text) : result(result), text(std::move(text)) {}
        Result result = Result::Refused;
        std::string text;  // when not Played: one line for the user
        size_t steps = 0;  // steps queued (or listed)
        std::chrono::steady_clock::time_point
            start;  // when the first pass began: its steps' dues count from here
        bool Ok() const { return result == Result::Played; }
    };
    using StepSink = std::function<void(const MotionPlan::Step&)>;

    explicit CMotionPlayer(MotionLine line) : m_line(std::move(line)) {}

    Outcome Play(const Motion& motion, const Options& options, std::stop_token stop,
                 const StepSink& sink = {});

private:
    struct Servos;
    // Reads every servo; none with the outcome that refuses the motion.
    std::optional<Outcome> Prepare(const Motion& motion, const Options& options, Servos& servos);
    void Halt(const Motion& motion, AtStop atStop);

    MotionLine m_line;
};
