// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlSend.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>

#include "CPacketMonitor.h"
#include "ControlTable.h"
#include "CtlTexts.h"
#include "PacketComposer.h"
#include "RowFormat.h"
#include "ServoPacket.h"
#include "UserText.h"

namespace CtlSend {

namespace {

using nlohmann::json;
using UserText::Format;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Sends one packet composed from the arguments and reports the exchange. Run shows the bytes, lets
// Confirmed ask where the composer wants it, sets a CPacketMonitor as the bus's tap, sends, and
// waits for an answer up to a deadline. The exchange is then read from two sides: Rows collects
// what passed the tap, for printing, and the bus's Take gives the answers that decide the exit
// code. The monitor is a local of Run, so its tap must be off before Run returns.
constexpr auto kAnswerMargin = 100ms;   // beyond the line's window: an adapter's latency
constexpr auto kTapLimit = 500ms;       // the writer tells the monitor of its write long before

// When this returns false the error line is already out, so the caller just returns. Without a
// terminal on stdin no question is asked, which keeps a script from hanging on it.
bool Confirmed(CtlContext& ctx, const std::string& confirm) {
    if (ctx.options.yes) return true;
    if (::isatty(STDIN_FILENO) != 1) {
        ctx.output.Error(kExitUsage, Format(CtlTexts::kNeedsYes, confirm.c_str()));
        return false;
    }
    // The question goes to err, so out carries results alone even when it is redirected.
    ctx.output.Err() << Format(CtlTexts::kConfirmPrompt, confirm.c_str()) << std::flush;
    std::string answer;
    // At the end of input answer stays empty, which counts as a no like an empty line.
    std::getline(std::cin, answer);
    if (answer == "y" || answer == "Y" || answer == "yes") return true;
    ctx.output.Error(kExitUsage, CtlTexts::kNotSent);
    return false;
}

// The monitor's rows of the exchange: until the written packet has come through the tap.
std::vector<MonitorRow> Rows(CPacketMonitor& monitor, const std::vector<uint8_t>& sent) {
    std::vector<MonitorRow> rows;
    // Tests the direction as well as the bytes, so a received packet with the same content does
    // not end the wait.
    const auto written = [&] {
        return std::any_of(rows.begin(), rows.end(), [&](const MonitorRow& row) {
            return row.row.direction == IBusTap::Direction::kWritten && row.row.bytes == sent;
        });
    };
    const Clock::time_point limit = Clock::now() + kTapLimit;
    // The limit ends the loop when the packet does not show up; the rows gathered so far are still
    // returned.
    while (!written() && Clock::now() < limit) {
        std::this_thread::sleep_for(5ms);
        monitor.Poll(Clock::now(), rows);
    }
    monitor.Finish(rows);
    return rows;
}

}  // namespace

int Run(CtlContext& ctx, const std::vector<std::string>& args) {
    std::string why;
    auto composed = PacketComposer::Compose(args, &why);
    if (!composed) return ctx.output.Error(kExitUsage, why);
    const std::vector<uint8_t>& bytes = composed->bytes;
    const std::string hex = ServoPacket::Hex(bytes);
    ctx.output.Result(Format(CtlTexts::kSending, (hex + "  " + composed->text).c_str()),
                      json{{"sending", hex}, {"decoded", composed->text}});
    // Comes after the packet has been shown, so the user sees what is to be confirmed.
    if (!composed->confirm.empty() && !Confirmed(ctx, composed->confirm)) return kExitUsage;

    const uint8_t id = bytes[2], instruction = bytes[4];
    CPacketMonitor monitor;
    ctx.bus.SetTap(monitor.Tap());
    // Listening begins before the packet goes out, so that a quick answer is not missed.
    ctx.bus.Listen();
    ctx.bus.SendBlock(bytes);
    ctx.bus.WaitUntilSent(std::chrono::milliseconds(1000));
    // A READ with two parameters carries its byte count in bytes[6], so asking for 2 bytes makes
    // the reply kFrameBytes + 2 long; other packets are taken to have a reply without parameters.
    // The size test also keeps bytes[6] within the packet.
    const size_t replyBytes = instruction == ServoPacket::kRead && bytes.size() == ServoPacket::kFrameBytes + 2
                                ? ServoPacket::kFrameBytes + bytes[6]
                                : ServoPacket::kFrameBytes;
    // A given timeout replaces the computed window and the margin together: 50 means 50 ms in all.
    const auto wait = ctx.options.timeoutMs ? std::chrono::microseconds(std::chrono::milliseconds(*ctx.options.timeoutMs))
                                            : ControlTable::AnswerWindow(ctx.bus.Rate(), bytes.size(), replyBytes) +
                                                  std::chrono::microseconds(kAnswerMargin);
    const Clock::time_point deadline = Clock::now() + wait;
    // A broadcast may bring answers from several servos, so there is no one ID to wait for: the
    // wait lasts until the line has gone quiet or the deadline passes.
    if (id == ServoPacket::kBroadcastId)
        ctx.bus.WaitQuiet(ControlTable::LineTime(ctx.bus.Rate(), 4) + 1ms, deadline);
    else
        ctx.bus.WaitFor(id, deadline);
    const std::vector<MonitorRow> rows = Rows(monitor, bytes);
    // Taken off while monitor still exists; the bus outlives this function and would be left with
    // a dangling tap.
    ctx.bus.SetTap(nullptr);

    for (const MonitorRow& row : rows) {
        json object{{"time_ms", RowFormat::Milliseconds(row, monitor.Start())},
                    {"direction", RowFormat::Direction(row)},
                    {"hex", ServoPacket::Hex(row.row.bytes)},
                    {"decoded", row.decoded}};
        // The count is in microseconds: 1500 becomes 1.5 ms.
        if (row.latency) object["latency_ms"] = row.latency->count() / 1000.0;
        ctx.output.Result(RowFormat::TextLine(row, monitor.Start()), object);
    }
    const CCtlBus::Heard heard = ctx.bus.Take();
    int exit = kExitOk;
    bool answered = false;
    for (const CCtlBus::Answer& answer : heard.answers) {
        if (id != ServoPacket::kBroadcastId && answer.id != id) continue;
        answered = true;
        // The loop goes on after an error, so the error bits of each answering servo are reported,
        // and a later answer without errors does not reset exit.
        if (answer.error)
            exit = ctx.output.Error(kExitServoError, Format(CtlTexts::kReplyError, answer.id, answer.error,
                                                            ControlTable::ErrorNames(answer.error).c_str()));
    }
    // Silence is an error only for a PING or READ to a single ID. Other instructions to one ID get
    // a note and keep kExitOk, and a silent broadcast passes without a word.
    const bool due = id != ServoPacket::kBroadcastId &&
                     (instruction == ServoPacket::kPing || instruction == ServoPacket::kRead);
    if (!answered && due) return ctx.output.Error(kExitNoAnswer, Format(CtlTexts::kNoAnswer, id, ctx.bus.Rate()));
    if (!answered && id != ServoPacket::kBroadcastId) ctx.output.Note(CtlTexts::kNoAnswerMayBe);
    return exit;
}

}  // namespace CtlSend
