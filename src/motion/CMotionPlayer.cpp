// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMotionPlayer.h"

#include "CBusSender.h"
#include "CMotionRun.h"
#include "ControlTable.h"
#include "MotionFile.h"
#include "MotionTexts.h"

namespace {

using namespace ControlTable;
using Clock = std::chrono::steady_clock;
using Outcome = CMotionPlayer::Outcome;
using std::chrono::milliseconds;

constexpr milliseconds kSendLimit{1000};  // the writer takes the stop's packets long before this

// Wraps turning torque on as a step without goals, so that Play passes it through the same lambda
// as the motion's steps: it is counted, shown to the sink and held back by a stop in the same way.
MotionPlan::Step TorqueOnStep(const Motion& motion) {
    return {{},
            MotionTexts::TorqueOn(),
            {},
            SyncWrite::BuildByte(kTorqueEnable, motion.ids, 1).front()};
}

}  // namespace

// What Prepare learns from the servos. Limits and positions are in the order of motion.ids, one
// entry per servo; the positions are where the first pass starts from.
struct CMotionPlayer::Servos {
    std::vector<MotionPlan::Limits> limits;
    std::vector<int> positions;
    bool torqueOff = false;  // some servo's
};

// Checks what needs no bus traffic first, then reads the servos, then judges the motion against
// what was read. It sends read requests but no writes, so every refusal leaves the servos as they
// were.
std::optional<Outcome> CMotionPlayer::Prepare(const Motion& motion, const Options& options,
                                              Servos& servos) {
    if (std::string why = MotionFile::ServosRefusal(motion.ids); !why.empty())
        return Outcome(Outcome::Result::Refused, why);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(options.speed >= MotionPlan::kSlowest && options.speed <= MotionPlan::kFastest))
        return Outcome(Outcome::Result::Refused,
                       MotionTexts::SpeedRange(MotionPlan::kSlowest, MotionPlan::kFastest));
    if (options.poses ? motion.poses.empty() : motion.samples.empty())
        return Outcome(Outcome::Result::Refused,
                       options.poses ? MotionTexts::NoPoses() : MotionTexts::NoSamples());
    CServoRequests requests = m_line.Requests();
    std::optional<uint8_t> torqueOff;
    for (uint8_t id : motion.ids) {
        std::string problem;
        const auto limits =
            requests.ReadBytes(id, kCwAngleLimit, 4, MotionLine::FirstProblem(problem));
        // Torque Enable to Present Position in one READ.
        const auto state =
            limits ? requests.ReadBytes(id, kTorqueEnable, kPresentPosition + 2 - kTorqueEnable,
                                        MotionLine::FirstProblem(problem))
                   : std::nullopt;
        // Must come before the test of state: a stop also makes a read come back empty, and would
        // otherwise be reported as a servo that does not answer.
        if (m_line.heard.Interrupted())
            return Outcome(Outcome::Result::Stopped, MotionTexts::StoppedBeforeMoving());
        if (!state)
            return Outcome(Outcome::Result::NoAnswer,
                           MotionTexts::NotAnswering(id, requests.Rate(), problem));
        servos.limits.push_back(
            {Word((*limits)[0], (*limits)[1]), Word((*limits)[2], (*limits)[3])});
        // Remembers the first servo with its torque off, to name it in the refusal. It is judged
        // after the loop, so an unreadable servo or a goal outside the limits is reported first.
        if (!(*state)[0] && !torqueOff) torqueOff = id;
        // The block read starts at kTorqueEnable, so the position is at this offset, in the last
        // two bytes read.
        const size_t at = kPresentPosition - kTorqueEnable;
        servos.positions.push_back(Word((*state)[at], (*state)[at + 1]));
    }
    if (auto why = MotionPlan::Refusal(motion, options.poses, servos.limits))
        return Outcome(Outcome::Result::Refused, *why);
    if (torqueOff && !options.torqueOn)
        return Outcome(Outcome::Result::Refused, MotionTexts::TorqueOff(*torqueOff));
    servos.torqueOff = torqueOff.has_value();
    return std::nullopt;
}

Outcome CMotionPlayer::Play(const Motion& motion, const Options& options, std::stop_token stop,
                            const StepSink& sink) {
    Outcome outcome(Outcome::Result::Played, {});
    // Set once a packet has really been queued, torque on included; it decides whether a stop
    // needs Halt.
    bool moved = false;
    {
        // Created before Prepare so that a stop also interrupts the reads there. The inner scope
        // ends it before Halt, whose own reads need the collector to answer again.
        CMotionRun run(m_line, std::move(stop));
        Servos servos;
        if (auto refused = Prepare(motion, options, servos)) return *refused;
        // Each step queued as it falls due; a dry run lists them all at once and sends nothing.
        const auto take = [&](const MotionPlan::Step& step, Clock::time_point due) {
            // WaitUntil and Send both fail once the stop has come, and the step is then neither
            // counted nor shown. A dry run skips both.
            if (!options.dryRun && (!run.WaitUntil(due) || !run.Send(step.packet))) return false;
            moved = !options.dryRun;
            ++outcome.steps;
            if (sink) sink(step);
            return true;
        };
        auto passStart = Clock::now();
        outcome.start = passStart;
        bool going = !servos.torqueOff || take(TorqueOnStep(motion), passStart);
        std::vector<int> from = servos.positions;
        while (going) {
            // Planned anew for each pass because the starting positions differ: measured ones
            // first, the last goals afterwards.
            const MotionPlan::Pass pass =
                MotionPlan::Build(motion, options.poses, from, options.speed, options.leadIn);
            for (const MotionPlan::Step& step : pass.steps)
                if (!(going = take(step, passStart + step.due))) break;
            if (!going || options.dryRun) break;
            // The pass can end later than its last step falls due, so the end is waited for
            // separately; a stop during this wait still counts as Stopped.
            going = run.WaitUntil(passStart + pass.end);
            if (!going || !options.loop) break;
            // Advances by the planned length and not from the current time, so delays do not add
            // up over the loops: with a 5 s pass, passes start at 0, 5 and 10 s.
            passStart += pass.end;
            // The next pass starts from the goals just sent, which saves a read between passes. It
            // needs at least one step in the pass.
            from.clear();
            for (const SyncWrite::Goal& goal : pass.steps.back().goals)
                from.push_back(goal.position);
        }
        if (!going) outcome.result = Outcome::Result::Stopped;
    }
    // Played to the end: the last step is on the line before Play returns (the caller may close
    // the port next, which drops what still waits).
    if (outcome.Ok() && !options.dryRun) m_line.Requests().WaitUntilSent(kSendLimit);
    if (outcome.result == Outcome::Result::Stopped) {
        // When the stop came before anything was queued, the servos are left alone, even if limp
        // was chosen.
        if (moved) Halt(motion, options.atStop);
        outcome.text = !moved                           ? MotionTexts::StoppedBeforeMoving()
                       : options.atStop == AtStop::Hold ? MotionTexts::StoppedHolding()
                                                        : MotionTexts::StoppedLimp();
    }
    return outcome;
}

// After the stop (the run is over, the collector answers again): the servos keep where they are,
// or go limp. A servo that cannot be read keeps its last goal.
void CMotionPlayer::Halt(const Motion& motion, AtStop atStop) {
    // The stop has already dropped the playback's queued packets, so these do not wait behind old
    // goals. They go straight to the sender, since the ended run would refuse them.
    std::vector<std::vector<uint8_t>> packets;
    CServoRequests requests = m_line.Requests();
    if (atStop == AtStop::Limp) {
        packets = SyncWrite::BuildByte(kTorqueEnable, motion.ids, 0);
    } else {
        std::vector<SyncWrite::Goal> goals;
        std::string ignored;
        for (uint8_t id : motion.ids)
            if (const auto position =
                    requests.ReadBytes(id, kPresentPosition, 2, MotionLine::FirstProblem(ignored)))
                goals.push_back(
                    {id, Word((*position)[0], (*position)[1]), 0});  // 0: at full speed, no lag
        packets = SyncWrite::Build(goals);
    }
    for (const auto& packet : packets)
        m_line.sender.SendBlock(packet.data(), static_cast<int>(packet.size()));
    // Waits for the packets to go out, for at most kSendLimit, so that Play does not return while
    // they are still queued.
    requests.WaitUntilSent(kSendLimit);
}
