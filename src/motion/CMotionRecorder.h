// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "Motion.h"
#include "MotionLine.h"
#include "ServoSample.h"

// Records the present positions of chosen servos as fast as the line allows, or at a set rate: in
// rounds, one READ of Present Position per servo (of 36..43, the whole status, when status is
// asked: 60 µs more per answer at 1 Mbaud), each waiting for its answer before the next goes out
// (the bus is half-duplex). A round's time is when its first request was asked: every position of
// the round was read after it and before the next round's time.
//
// Before the first round it may turn the servos' torque off (one SYNC WRITE), so that a hand can
// move them; the caller asks the user first. It never turns torque on.
//
// Threads: Record and Capture run on the caller's worker thread and block until they end (the
// duration, a stop, a servo that stops answering); the stop comes from any thread through the
// std::stop_source whose token was given (see CMotionRun: after request_stop() the recorder
// queues no more requests; one already asked may still go out). The sink runs on the recording
// thread after each round and must not block (copy, post, send without waiting).
class CMotionRecorder {
public:
    struct Options {
        std::vector<uint8_t> ids;
        double rate = 0;  // rounds a second; 0: as fast as the line allows
        bool status = false;
        bool torqueOff = false;
        std::optional<std::chrono::milliseconds> duration;  // none: until the stop
    };
    struct Outcome {
        enum class Result {
            Recorded,  // the duration ran out, or the stop came
            NoAnswer,  // a servo stopped answering; the samples up to then are kept
            Refused,   // the options cannot be recorded (no servos, an ID twice, ...); nothing sent
        };
        Outcome() = default;
        Outcome(Result result, std::string text) : result(result), text(std::move(text)) {}
        Result result = Result::Refused;
        std::string text;                             // when not Recorded: one line for the user
        double rate = 0;                              // rounds a second reached
        std::chrono::steady_clock::time_point start;  // the moment of time 0 of the samples
        bool Ok() const { return result == Result::Recorded; }
    };
    // Each round: the sample kept, and every servo's values as read.
    using Sink = std::function<void(const MotionSample&, std::span<const ServoSample>)>;

    static constexpr double kSlowest = 0.1;
    static constexpr double kFastest = 1000;

    explicit CMotionRecorder(MotionLine line) : m_line(std::move(line)) {}

    // Records into motion (its ids, rate and samples are replaced; its poses stay).
    Outcome Record(const Options& options, std::stop_token stop, Motion& motion,
                   const Sink& sink = {});
    // One round of positions (a pose to capture); none with *why.
    std::optional<std::vector<int>> Capture(std::span<const uint8_t> ids, std::stop_token stop,
                                            std::string* why);

private:
    MotionLine m_line;
};
