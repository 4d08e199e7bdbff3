// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlContext.h"

#include <algorithm>
#include <cstdio>

#include "CReplyAssembler.h"
#include "ControlTable.h"
#include "ServoPacket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kAnswerMargin = 100ms;        // for one answer outside the scan
constexpr int kFrame = 6;                    // FF FF ID LEN INSTRUCTION/ERR CHECKSUM
constexpr int kMostReplyParameters = CReplyAssembler::kMaxLen - 2;
constexpr long kHuge = 1000000000;  // beyond every register, and within int

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

std::chrono::microseconds CtlContext::Wait(size_t requestBytes, size_t replyBytes) const {
    if (options.timeoutMs) return std::chrono::milliseconds(*options.timeoutMs);
    return ControlTable::AnswerWindow(bus.Rate(), requestBytes, replyBytes) + kAnswerMargin;
}

std::optional<CCtlBus::Answer> CtlContext::Ask(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                                               size_t replyParameters, int* exit) {
    auto answer = bus.Request(id, instruction, parameters, Wait(kFrame + parameters.size(), kFrame + replyParameters));
    if (!answer) {
        *exit = output.Error(kExitNoAnswer, "ID " + std::to_string(id) + ": no answer at " +
                                                std::to_string(bus.Rate()) + " baud");
        return std::nullopt;
    }
    if (answer->error != 0)
        *exit = output.Error(kExitServoError, "ID " + std::to_string(id) + ": error " + Hex(answer->error) +
                                                  " (" + ControlTable::ErrorNames(answer->error) + ")");
    return answer;
}

std::optional<std::vector<uint8_t>> CtlContext::ReadBytes(uint8_t id, int address, int count, int* exit) {
    std::vector<uint8_t> bytes;
    while (count > 0) {
        const int part = std::min(count, kMostReplyParameters);
        auto answer = Ask(id, ServoPacket::kRead, {static_cast<uint8_t>(address), static_cast<uint8_t>(part)},
                          static_cast<size_t>(part), exit);
        if (!answer) return std::nullopt;
        if (answer->parameters.size() != static_cast<size_t>(part)) {
            *exit = output.Error(kExitServoError, "ID " + std::to_string(id) + ": READ " + std::to_string(address) +
                                                      " answered with " + std::to_string(answer->parameters.size()) +
                                                      " bytes instead of " + std::to_string(part));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), answer->parameters.begin(), answer->parameters.end());
        address += part;
        count -= part;
    }
    return bytes;
}

bool CtlContext::WriteRegister(uint8_t id, const RegisterTable::Register& reg, int value, bool returnAll, int* exit) {
    std::vector<uint8_t> parameters{reg.address, ControlTable::Low(value)};
    if (reg.size == 2) parameters.push_back(ControlTable::High(value));
    // The servo takes a new return level before it would answer: lowered, the write goes
    // unanswered; raised to "all", it is answered whatever the level was.
    if (reg.address == ControlTable::kStatusReturnLevel) returnAll = value == ControlTable::kReturnAll;
    if (!returnAll) {
        // No status packet is due; one that comes all the same is let through before the next
        // packet goes out.
        bus.Listen();
        bus.Send(id, ServoPacket::kWrite, parameters);
        bus.WaitUntilSent(1000ms);
        bus.WaitQuiet(ControlTable::LineTime(bus.Rate(), 4) + 1ms,
                      Clock::now() + ControlTable::AnswerWindow(bus.Rate(), kFrame + parameters.size(), kFrame));
        return true;
    }
    auto answer = Ask(id, ServoPacket::kWrite, parameters, 0, exit);
    return answer && answer->error == 0;
}

bool CtlContext::IdTaken(uint8_t id, int* exit) {
    bus.Listen();
    bus.Send(id, ServoPacket::kPing, {});
    bus.WaitUntilSent(1000ms);
    bus.WaitQuiet(ControlTable::LineTime(bus.Rate(), 4) + 1ms, Clock::now() + Wait(kFrame, kFrame));
    if (bus.Take().bytes == 0) return false;
    *exit = output.Error(kExitUsage, "ID " + std::to_string(id) + " already answers at " + std::to_string(bus.Rate()) +
                                         " baud: two servos would share it; the ID was not written");
    return true;
}

std::optional<int> CtlContext::ParseValue(const RegisterTable::Register& reg, const std::string& text, std::string* why) {
    using RegisterTable::Decode;
    auto number = CtlOptions::Integer(text);
    if (!number) {
        *why = std::string(reg.name) + ": not a number: " + text;
        return std::nullopt;
    }
    long value = *number;
    if (value < -kHuge || value > kHuge) {
        *why = std::string(reg.name) + ": " + text + " is out of range " + std::to_string(reg.min) + ".." +
               std::to_string(reg.max);
        return std::nullopt;
    }
    if (reg.decode == Decode::SignMagnitude && value < 0 && value >= -ControlTable::kMagnitudeMask)
        value = ControlTable::EncodeSignMagnitude(static_cast<int>(value));
    if (reg.decode == Decode::Baud && value > 255) {
        const uint8_t code = ControlTable::BaudToCode(static_cast<uint32_t>(value));
        if (code == 0) {
            *why = std::string(reg.name) + ": no baud code for " + text + " baud";
            return std::nullopt;
        }
        value = code;
    }
    *why = RegisterTable::Refusal(reg, static_cast<int>(value));
    if (!why->empty()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<uint8_t> CtlContext::ParseId(const std::string& text) {
    auto id = CtlOptions::Integer(text);
    if (!id || *id < 0 || *id > 253) return std::nullopt;
    return static_cast<uint8_t>(*id);
}
