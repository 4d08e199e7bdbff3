// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlMotion.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CCtlInterrupt.h"
#include "CMotionPlayer.h"
#include "CMotionRecorder.h"
#include "CUdpPlotStream.h"
#include "MotionFile.h"
#include "SafeFile.h"
#include "ServoPacket.h"

namespace CtlMotion {

namespace {

using nlohmann::json;

// What these commands say, in one place.
namespace Texts {
// Records servo motion to a file and plays such a file back. Record checks the IDs and the plot
// target, lets CMotionRecorder fill a Motion and writes that as CSV or JSON; Play reads and parses
// the file, maps its servo IDs if asked and hands the motion to CMotionPlayer. Both reach the bus
// through Line, stop through the interrupt's token and turn the engine's outcome into a result or
// error line and an exit code.
std::string NotAnId(const std::string& text) { return "not a servo ID (0..253): " + text; }
std::string CannotRead(const std::string& file) { return file + ": cannot read the file"; }
std::string Recording(size_t servos, uint32_t rate) {
    return "Recording " + std::to_string(servos) + " servo(s) at " + std::to_string(rate) +
           " baud; Ctrl+C ends";
}
std::string Recorded(size_t samples, double seconds, double rate, const std::string& file) {
    char text[160];
    std::snprintf(text, sizeof text, "%zu samples in %.1f s (%.1f a second per servo) written to ",
                  samples, seconds, rate);
    return text + file;
}
std::string Played(size_t steps) { return "Played " + std::to_string(steps) + " steps"; }
std::string Step(const MotionPlan::Step& step) {
    char due[32];
    // The width of 9 lines up the times of successive steps: 1.5 s is printed as 1.500 with four
    // spaces before it.
    std::snprintf(due, sizeof due, "%9.3f s  ", std::chrono::duration<double>(step.due).count());
    return due + step.what + "  [" + ServoPacket::Hex(step.packet) + "]";
}
}  // namespace Texts

// Describes the open bus to the recorder or player. The initializer goes by position, so it
// depends on the order of MotionLine's members; answerWait is replaced only when --timeout was
// given.
MotionLine Line(CtlContext& ctx) {
    const QuickScan::Line line = ctx.bus.ScanLine();
    MotionLine motionLine{line.port, line.sender, line.heard, {}, std::nullopt};
    if (ctx.options.timeoutMs)
        motionLine.answerWait = std::chrono::milliseconds(*ctx.options.timeoutMs);
    return motionLine;
}

// The size is compared first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap, and compare would throw. Case counts, so "run.CSV" does not end with
// ".csv".
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

json StepObject(const MotionPlan::Step& step) {
    json goals = json::array();
    for (const SyncWrite::Goal& goal : step.goals)
        goals.push_back({{"id", goal.id}, {"position", goal.position}, {"speed", goal.speed}});
    return {{"due_s", std::chrono::duration<double>(step.due).count()},
            {"what", step.what},
            {"goals", goals},
            {"packet", ServoPacket::Hex(step.packet)}};
}

}  // namespace

// Stops at the first word that is no ID. No words give an empty list rather than none, which the
// monitor command takes as listening only; order and duplicates are kept.
std::optional<std::vector<uint8_t>> Ids(CtlContext& ctx, std::span<const std::string> words) {
    std::vector<uint8_t> ids;
    for (const std::string& word : words) {
        const auto id = CtlContext::ParseId(word);
        // The comma drops the exit code Error returns, so callers return kExitUsage themselves.
        if (!id) return ctx.output.Error(kExitUsage, Texts::NotAnId(word)), std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

int Record(CtlContext& ctx, const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const CtlMotionOptions& options = ctx.options.motion;
    // The first argument is the file and the rest are IDs, so args must hold at least one word.
    const auto ids = Ids(ctx, std::span(args).subspan(1));
    if (!ids) return kExitUsage;
    CUdpPlotStream stream;
    std::string why;
    if (!options.plot.empty() && !stream.Start(options.plot, &why))
        return ctx.output.Error(kExitUsage, why);

    CCtlInterrupt interrupt(options.time);
    ctx.output.Note(Texts::Recording(ids->size(), ctx.bus.Rate()));
    CMotionRecorder recorder(Line(ctx));
    Motion motion;
    // Blocks until the recorder ends or the token stops it. The samples gather in motion, while
    // each round is also passed to the plot stream as it comes.
    const auto outcome = recorder.Record(
        {*ids, options.hz, stream.IsOn(), options.torqueOff, std::nullopt}, interrupt.Token(),
        motion,
        [&stream](const MotionSample&, std::span<const ServoSample> round) { stream.Send(round); });
    // Only a refusal leaves before the file is written. After any other outcome, a failed one
    // included, the samples taken so far are saved first.
    if (outcome.result == CMotionRecorder::Outcome::Result::Refused)
        return ctx.output.Error(kExitUsage, outcome.text);

    const std::string text =
        EndsWith(file, ".csv") ? MotionFile::SamplesCsv(motion) : MotionFile::ToJson(motion);
    if (!SafeFile::Write(file, text, &why)) return ctx.output.Error(kExitUsage, file + ": " + why);
    // The length is the time of the last sample; an empty motion has no last sample and counts as
    // 0.
    const double seconds = motion.samples.empty() ? 0 : motion.samples.back().time;
    ctx.output.Result(Texts::Recorded(motion.samples.size(), seconds, motion.rate, file),
                      json{{"file", file},
                           {"servos", *ids},
                           {"samples", motion.samples.size()},
                           {"seconds", seconds},
                           {"rate", motion.rate}});
    // A recording that broke off has by now written its file and its result line; the error and
    // kExitNoAnswer come on top of these.
    return outcome.Ok() ? kExitOk : ctx.output.Error(kExitNoAnswer, outcome.text);
}

int Play(CtlContext& ctx, const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const CtlMotionOptions& options = ctx.options.motion;
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return ctx.output.Error(kExitUsage, Texts::CannotRead(file));
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto motion = MotionFile::Parse(text.str(), &why);
    // A failed mapping empties motion just as a failed parse does, so the one test below reports
    // both with the reason in why.
    if (motion && !options.map.empty())
        motion = MotionFile::MapIds(std::move(*motion), options.map, &why);
    if (!motion) return ctx.output.Error(kExitUsage, file + ": " + why);

    CMotionPlayer::Options play;
    play.poses = options.poses;
    play.speed = options.speed;
    play.loop = options.loop;
    play.torqueOn = options.torqueOn;
    play.atStop = options.limp ? CMotionPlayer::AtStop::Limp : CMotionPlayer::AtStop::Hold;
    play.dryRun = options.dryRun;
    CCtlInterrupt interrupt(options.time);
    CMotionPlayer player(Line(ctx));
    const auto outcome =
        player.Play(*motion, play, interrupt.Token(), [&](const MotionPlan::Step& step) {
            // A dry run lists each step as a result of its own. A real playback says nothing per
            // step and gives the count at the end.
            if (options.dryRun) ctx.output.Result(Texts::Step(step), StepObject(step));
        });
    using Result = CMotionPlayer::Outcome::Result;
    switch (outcome.result) {
        case Result::Played:
            if (!options.dryRun)
                ctx.output.Result(Texts::Played(outcome.steps), json{{"played", outcome.steps}});
            return kExitOk;
        // Being stopped is a normal end with exit code kExitOk; the result says how many steps
        // were played and why it ended.
        case Result::Stopped:
            ctx.output.Result(outcome.text,
                              json{{"played", outcome.steps}, {"stopped", outcome.text}});
            return kExitOk;
        case Result::Refused:
            return ctx.output.Error(kExitUsage, file + ": " + outcome.text);
        case Result::NoAnswer:
            return ctx.output.Error(kExitNoAnswer, outcome.text);
    }
    // Reached only by a result outside the cases above, which then counts as a failure.
    return kExitNoAnswer;
}

}  // namespace CtlMotion
