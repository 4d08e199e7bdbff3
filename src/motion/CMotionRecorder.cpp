// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMotionRecorder.h"

#include <algorithm>

#include "CMotionRun.h"
#include "ControlTable.h"
#include "MotionFile.h"
#include "MotionTexts.h"
#include "SyncWrite.h"

namespace {

using Clock = std::chrono::steady_clock;
using Outcome = CMotionRecorder::Outcome;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Every servo's values, one READ each; none with the first problem in *why. A servo's standing
// condition (an alarm bit) does not stop a recording.
std::optional<std::vector<ServoSample>> ReadRound(CServoRequests& requests,
                                                  std::span<const uint8_t> ids, bool status,
                                                  std::string* why) {
    // Status spans from Present Position through the one-byte temperature: with addresses 36 and
    // 43 that is 43 + 1 - 36 = 8 bytes. The position alone is 2.
    const int count =
        status ? ControlTable::kPresentTemperature + 1 - ControlTable::kPresentPosition : 2;
    const auto report = MotionLine::FirstProblem(*why);
    std::vector<ServoSample> round;
    for (uint8_t id : ids) {
        const auto bytes = requests.ReadBytes(id, ControlTable::kPresentPosition, count, report);
        // One silent servo voids the whole round, so a sample is never missing a servo.
        if (!bytes) return std::nullopt;
        round.push_back(ServoSample::FromRegisters(id, ControlTable::kPresentPosition, *bytes));
    }
    return round;
}

// Keeps the order of the IDs. A missing position becomes 0, so each index still belongs to the
// same servo.
std::vector<int> Positions(const std::vector<ServoSample>& round) {
    std::vector<int> positions;
    for (const ServoSample& servo : round) positions.push_back(servo.position.value_or(0));
    return positions;
}

}  // namespace

Outcome CMotionRecorder::Record(const Options& options, std::stop_token stop, Motion& motion,
                                const Sink& sink) {
    if (std::string why = MotionFile::ServosRefusal(options.ids); !why.empty())
        return Outcome(Outcome::Result::Refused, why);
    // Rate 0 skips the range check because it means no limit; NaN is refused, as it fails both
    // comparisons.
    if (options.rate != 0 && !(options.rate >= kSlowest && options.rate <= kFastest))
        return Outcome(Outcome::Result::Refused, MotionTexts::RateRange(kSlowest, kFastest));
    CMotionRun run(m_line, std::move(stop));
    CServoRequests requests = m_line.Requests();
    // Changed after the checks, so a refused recording leaves the caller's motion untouched.
    motion.ids = options.ids;
    motion.samples.clear();
    // The result of Send can be ignored: once a stop makes it fail, the first WaitUntil below
    // fails too and no round is read.
    if (options.torqueOff)
        for (const auto& packet : SyncWrite::BuildByte(ControlTable::kTorqueEnable, options.ids, 0))
            run.Send(packet);

    Outcome outcome(Outcome::Result::Recorded, {});
    const auto start = Clock::now();
    outcome.start = start;
    // A rate of 20 gives 50 ms; rate 0 gives no interval, so each round follows the last at once.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.rate > 0 ? 1 / options.rate : 0));
    // A late round moves the schedule on and is not made up for by a burst. At 10 ms, a round due
    // at 0 that takes 25 ms puts the next at 25, and the one after at 35 or later.
    for (auto due = start; run.WaitUntil(due); due = std::max(due + interval, Clock::now())) {
        const auto asked = Clock::now();
        // Checked before a round starts, so one begun just before the limit is still finished and
        // kept.
        if (options.duration && asked - start >= *options.duration) break;
        std::string why;
        const auto round = ReadRound(requests, options.ids, options.status, &why);
        // Tested before the missing round, because an interrupted read also gives none and would
        // be reported as a lost servo.
        if (run.Stopped()) break;  // a round the stop cut short is not kept
        if (!round) {
            outcome.result = Outcome::Result::NoAnswer;
            outcome.text = MotionTexts::Lost(why, Seconds(asked - start));
            break;
        }
        motion.samples.push_back({Seconds(asked - start), Positions(*round)});
        if (sink) sink(motion.samples.back(), *round);
    }
    const size_t n = motion.samples.size();
    // The rate reached counts intervals, not samples: 11 samples over 0.5 s are 10 / 0.5 = 20
    // rounds a second. Fewer than two samples have no span, and the rate is then 0.
    const double span = n >= 2 ? motion.samples.back().time - motion.samples.front().time : 0;
    motion.rate = span > 0 ? static_cast<double>(n - 1) / span : 0;
    outcome.rate = motion.rate;
    return outcome;
}

// Reads a single round inside its own run, so a stop can interrupt it. A round completed as the
// stop came is discarded as well, and *why may then be empty; why itself may be null.
std::optional<std::vector<int>> CMotionRecorder::Capture(std::span<const uint8_t> ids,
                                                         std::stop_token stop, std::string* why) {
    std::string problem = MotionFile::ServosRefusal(ids);
    if (problem.empty()) {
        CMotionRun run(m_line, std::move(stop));
        CServoRequests requests = m_line.Requests();
        if (const auto round = ReadRound(requests, ids, false, &problem); round && !run.Stopped())
            return Positions(*round);
    }
    if (why) *why = problem;
    return std::nullopt;
}
