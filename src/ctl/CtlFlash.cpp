// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlFlash.h"

#include <unistd.h>

#include <cstdio>
#include <future>
#include <thread>

#include "BootLoader.h"
#include "CFirmwareRecovery.h"
#include "CtlSignals.h"
#include "CXmodemUpload.h"
#include "CtlProgress.h"
#include "CtlTexts.h"
#include "TasksTexts.h"
#include "UserText.h"
#include "FirmwareFile.h"
#include "IWorkerWaits.h"
#include "ServoPacket.h"

namespace CtlFlash {

namespace {

using nlohmann::json;

// The upload's line: the command line's handle on the port.
class BusLine : public CXmodemUpload::Line {
public:
    explicit BusLine(CCtlBus& bus) : m_bus(bus) {}
    void Send(const uint8_t* bytes, int length) override {
        m_bus.SendBlock(std::span<const uint8_t>(bytes, static_cast<size_t>(length)));
    }
    size_t Waiting() const override { return m_bus.Waiting(); }

private:
    CCtlBus& m_bus;
};

// The upload makes no calls into another thread that it would wait for.
class NoWaits : public IWorkerWaits {
public:
    void Cancel() override {}
    void Renew() override {}
};

// The progress on standard output; the outcome handed to the waiting command. Called on the
// upload's thread. The engine's bar count is the Download page's; the count shown is the image's.
class Progress : public CXmodemUpload::Host {
public:
    Progress(CtlOutput& output, bool bar, int64_t blocks, std::string started)
        : m_output(output), m_bar(bar), m_blocks(blocks), m_started(std::move(started)) {}
    std::future<CXmodemUpload::Outcome> Outcome() { return m_outcome.get_future(); }

    void LockOut(bool) override {}
    // Called once the boot loader has answered the download request (and with 0 after a failure).
    void ProgressSetUp(int64_t) override {
        if (m_answered) return;
        m_answered = true;
        m_output.Note(m_started);
    }
    void ProgressStep() override {
        ++m_done;
        if (m_output.Json()) return;
        if (m_bar)
            m_output.Out() << "\r" << CtlProgress::Bar(m_done, m_blocks) << std::flush;
        else
            m_output.Note(CtlProgress::Line(m_done, m_blocks));
    }
    void AppendFailureText() override {}
    void Finished(const CXmodemUpload::Outcome& outcome) override {
        if (m_bar && !m_output.Json() && m_done > 0) m_output.Out() << "\n" << std::flush;
        m_outcome.set_value(outcome);
    }

private:
    CtlOutput& m_output;
    const bool m_bar;
    const int64_t m_blocks;
    const std::string m_started;
    bool m_answered = false;
    int64_t m_done = 0;
    std::promise<CXmodemUpload::Outcome> m_outcome;
};

// The recovery's countdown on standard output (a line rewritten on a terminal, every fifth
// second otherwise); its outcome handed to the waiting command. Called on the recovery's thread.
class CountdownLine : public CFirmwareRecovery::Host {
public:
    CountdownLine(CtlOutput& output, bool terminal) : m_output(output), m_terminal(terminal) {}
    std::future<CFirmwareRecovery::Outcome> Outcome() { return m_outcome.get_future(); }

    void Countdown(int secondsLeft) override {
        if (m_output.Json()) return;
        const std::string text = UserText::Format(TasksTexts::kRecoveryCountdown, secondsLeft);
        if (m_terminal) {
            m_output.Out() << "\r" << text << "   " << std::flush;
            m_open = true;
        } else if (m_lines++ == 0 || secondsLeft % 5 == 0) {
            m_output.Note(text);
        }
    }
    void Finished(const CFirmwareRecovery::Outcome& outcome) override {
        End();
        m_outcome.set_value(outcome);
    }
    // Ends the rewritten line before anything else is written.
    void End() {
        if (m_open) m_output.Out() << "\n" << std::flush;
        m_open = false;
    }

private:
    CtlOutput& m_output;
    bool m_terminal;
    bool m_open = false;
    int m_lines = 0;
    std::promise<CFirmwareRecovery::Outcome> m_outcome;
};

// The boot loader's answers go to the upload's flags.
void Listen(CtlContext& ctx, CXmodemUpload::Flags& flags) {
    ctx.bus.SetRawSink([&flags](uint8_t byte) {
        if (byte == CXmodemUpload::kAck)
            flags.NoteAck();
        else if (byte == CXmodemUpload::kReady)
            flags.ready.store(1);
    });
}

// The download requests, then the upload by the GUI's own engine, with its result line.
int Upload(CtlContext& ctx, CXmodemUpload::Flags& flags, FirmwareFile::Image& image, const std::string& file,
           const std::string& target, json object) {
    for (int i = 0; i < BootLoader::kUpgradeRequests; ++i) {
        const uint8_t request = CXmodemUpload::kRequest;
        ctx.bus.SendBlock(std::span(&request, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(BootLoader::kRequestPauseMs));
    }

    BusLine line(ctx.bus);
    NoWaits waits;
    const size_t size = image.bytes.size();
    const int64_t blocks = CXmodemUpload::BlockCount(size);
    Progress progress(ctx.output, ::isatty(STDOUT_FILENO) == 1, blocks,
                      "The boot loader answered; uploading " + file + " (" + std::to_string(size) + " bytes, " +
                          std::to_string(blocks) + " blocks)");
    auto outcome = progress.Outcome();
    CXmodemUpload upload(flags, progress, waits);
    // Ctrl+C or SIGTERM meanwhile cancels the transfer before the program ends by it: the boot
    // loader drops what it has and waits for the next flash.
    CtlSignals::Catch(true);
    upload.Start(line, std::move(image.bytes), BootLoader::kDefaultAttempts);
    while (outcome.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready && !CtlSignals::Caught()) {
    }
    upload.Cancel();  // joins the thread, which has finished or cancels the transfer now
    const CXmodemUpload::Outcome result = outcome.get();
    if (CtlSignals::Caught()) {
        ctx.bus.WaitUntilSent(BootLoader::kTakenLimit);
        if (result.stage == CXmodemUpload::Outcome::kCancelled)
            ctx.output.Warning("interrupted: the transfer was cancelled; " + target +
                               " waits in its boot loader for the next flash");
        CtlSignals::EndByCaught();
    }
    CtlSignals::Catch(false);
    ctx.bus.SetRawSink(nullptr);

    object.update(json{{"file", file},
                       {"bytes", size},
                       {"blocks", result.blocks},
                       {"acknowledged", result.acknowledged},
                       {"ok", result.Succeeded()}});
    switch (result.stage) {
        case CXmodemUpload::Outcome::kDone:
            ctx.output.Result(UserText::Format(CtlTexts::kUploaded, static_cast<long long>(result.blocks), target.c_str()),
                              object);
            return kExitOk;
        case CXmodemUpload::Outcome::kNoBootLoader:
            ctx.output.Result({}, object);
            return ctx.output.Error(kExitNoAnswer, "no boot loader answered the download request");
        case CXmodemUpload::Outcome::kBlockUnanswered:
            ctx.output.Result({}, object);
            return ctx.output.Error(kExitVerify, "upload failed: block " + std::to_string(result.acknowledged + 1) +
                                                     " of " + std::to_string(result.blocks) + " was not acknowledged");
        case CXmodemUpload::Outcome::kEndUnanswered:
            ctx.output.Result({}, object);
            return ctx.output.Error(kExitVerify, "upload failed: the end of transmission was not acknowledged");
        case CXmodemUpload::Outcome::kCancelled:  // only by a signal, which has ended the program
            ctx.output.Result({}, object);
            return ctx.output.Error(kExitVerify, "upload cancelled");
    }
    return kExitVerify;
}

// The servo's boot loader caught after a power cycle: requests until it answers, Ctrl+C or the
// time-out; the port back at its rate when none answered.
int Recover(CtlContext& ctx, const std::string& file) {
    FirmwareFile::Image& image = ctx.inputs.image;
    const uint32_t servoRate = ctx.bus.Rate();
    std::string why;
    if (!ctx.bus.Reopen(BootLoader::kRate, &why)) return ctx.output.Error(kExitPort, why);
    ctx.output.Note(UserText::Format(CtlTexts::kRecovering, BootLoader::kRate,
                                     static_cast<int>(CFirmwareRecovery::kRequestPeriod.count())));
    CXmodemUpload::Flags flags;
    Listen(ctx, flags);
    BusLine line(ctx.bus);
    NoWaits waits;
    CountdownLine countdown(ctx.output, ::isatty(STDOUT_FILENO) == 1);
    auto finished = countdown.Outcome();
    CFirmwareRecovery recovery(flags, countdown, waits);
    CtlSignals::Catch(true);
    recovery.Start(line, ctx.options.timeoutMs ? std::chrono::milliseconds(*ctx.options.timeoutMs)
                                               : CFirmwareRecovery::kDefaultWait);
    CFirmwareRecovery::Outcome outcome;
    while (finished.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready && !CtlSignals::Caught()) {
    }
    recovery.Cancel();
    CtlSignals::Catch(false);
    if (finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        outcome = finished.get();
    } else {
        countdown.End();
        outcome = {CFirmwareRecovery::Outcome::Result::kCancelled, TasksTexts::kRecoveryCancelled};
    }
    if (!outcome.Caught()) {
        ctx.bus.SetRawSink(nullptr);
        // The port as it was, for whatever comes next on it.
        if (!ctx.bus.Reopen(servoRate, &why)) ctx.output.Warning(why);
        return ctx.output.Error(kExitNoAnswer, outcome.text);
    }
    ctx.output.Note(outcome.text);
    return Upload(ctx, flags, image, file, CtlTexts::kRecovered, json{{"recovered", true}});
}

}  // namespace

int Check(const CtlOptions& options, const std::vector<std::string>& args, CtlInputs& inputs, CtlOutput& output) {
    const bool recover = options.recover;
    if (args.size() != (recover ? 1u : 2u))
        return output.Error(kExitUsage, recover ? CtlTexts::kRecoverUsage : CtlTexts::kFlashUsage);
    if (!recover && !CtlContext::ParseId(args[0])) return output.Error(kExitUsage, "not a servo ID (0..253): " + args[0]);
    inputs.image = FirmwareFile::Read(args.back());
    if (!inputs.image.Ok()) return output.Error(kExitUsage, FirmwareFile::Describe(inputs.image));
    return kExitOk;
}

int Run(CtlContext& ctx, const std::vector<std::string>& args) {
    if (ctx.options.recover) return Recover(ctx, args[0]);
    const auto id = CtlContext::ParseId(args[0]);
    FirmwareFile::Image& image = ctx.inputs.image;

    // The restart: BOOT at the servo's rate, then the boot loader's rate once it is on the line.
    std::this_thread::sleep_for(BootLoader::kBootPacketDelay);
    ctx.bus.Send(*id, ServoPacket::kBoot, {});
    ctx.bus.WaitUntilSent(BootLoader::kTakenLimit);
    std::this_thread::sleep_for(BootLoader::kBootWritten);
    std::string why;
    if (!ctx.bus.Reopen(BootLoader::kRate, &why)) return ctx.output.Error(kExitPort, why);
    // Nothing has answered yet: a servo that does not exist and one already in its boot loader
    // look the same until the boot loader answers the download request.
    ctx.output.Note("ID " + std::to_string(*id) + " asked to restart into its boot loader; waiting for it at " +
                    std::to_string(BootLoader::kRate) + " baud");
    CXmodemUpload::Flags flags;
    Listen(ctx, flags);
    return Upload(ctx, flags, image, args[1], UserText::Format(CtlTexts::kServo, *id), json{{"id", *id}});
}

}  // namespace CtlFlash
