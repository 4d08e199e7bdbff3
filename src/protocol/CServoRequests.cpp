// SPDX-License-Identifier: GPL-3.0-or-later
#include "CServoRequests.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "CBusSender.h"
#include "CReplyAssembler.h"
#include "CServoCmd.h"
#include "ControlTable.h"
#include "ServoPacket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kAnswerMargin = 100ms;  // for one answer, outside a scan
constexpr size_t kFrame = 6;           // FF FF ID LEN INSTRUCTION/ERR CHECKSUM
constexpr int kMostReplyParameters = CReplyAssembler::kMaxLen - 2;
constexpr auto kSendLimit = 1000ms;  // the writer takes a packet long before this

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

CServoRequests::CServoRequests(CServoCmd& port, CBusSender& sender, CAnswerCollector& heard)
    : m_port(port), m_sender(sender), m_heard(heard) {}

uint32_t CServoRequests::Rate() const { return m_port.BaudRate(); }

std::chrono::microseconds CServoRequests::Wait(size_t requestBytes, size_t replyBytes) const {
    if (m_fixedWait) return *m_fixedWait;
    return ControlTable::AnswerWindow(Rate(), requestBytes, replyBytes) + kAnswerMargin;
}

bool CServoRequests::WaitUntilSent(std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    while (m_sender.Waiting() > 0) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::optional<CServoRequests::Answer> CServoRequests::Ask(uint8_t id, uint8_t instruction,
                                                          std::span<const uint8_t> parameters,
                                                          size_t replyParameters, const Report& report) {
    // On a shared line another user's answer from the same servo is told apart by its size.
    std::optional<size_t> size;
    if (!m_takenLens.empty()) size = replyParameters;
    m_heard.Listen();
    m_sender.SendPacket(id, instruction, parameters);
    // The wait starts once the packet is on its way (the writer starts a while after an open).
    WaitUntilSent(kSendLimit);
    const auto deadline = Clock::now() + Wait(kFrame + parameters.size(), kFrame + replyParameters);
    std::optional<Answer> answer;
    if (m_heard.WaitFor(id, deadline, size)) {
        for (Answer& heard : m_heard.Take().answers)
            if ((id == ServoPacket::kBroadcastId || heard.id == id) &&
                (!size || heard.parameters.size() == *size)) {
                answer = std::move(heard);
                break;
            }
    }
    if (!answer) {
        report(Fault::NoAnswer, "ID " + std::to_string(id) + ": no answer at " + std::to_string(Rate()) + " baud");
        return std::nullopt;
    }
    if (answer->error != 0)
        report(Fault::ServoError, "ID " + std::to_string(id) + ": error " + Hex(answer->error) + " (" +
                                      ControlTable::ErrorNames(answer->error) + ")");
    return answer;
}

std::vector<int> CServoRequests::ReadSizes(int count) const {
    std::vector<int> sizes;
    while (count > 0) {
        // The largest READ whose answer no other user takes, and that leaves a rest that can be
        // read the same way.
        int part = std::min(count, kMostReplyParameters);
        while (part > 1 && (Taken(static_cast<size_t>(part)) ||
                            (count > part && Taken(static_cast<size_t>(std::min(count - part, kMostReplyParameters))))))
            --part;
        sizes.push_back(part);
        count -= part;
    }
    return sizes;
}

std::optional<std::vector<uint8_t>> CServoRequests::ReadBytes(uint8_t id, int address, int count,
                                                              const Report& report) {
    std::vector<uint8_t> bytes;
    for (const int part : ReadSizes(count)) {
        const uint8_t parameters[] = {static_cast<uint8_t>(address), static_cast<uint8_t>(part)};
        auto answer = Ask(id, ServoPacket::kRead, parameters, static_cast<size_t>(part), report);
        if (!answer) return std::nullopt;
        if (answer->parameters.size() != static_cast<size_t>(part)) {
            report(Fault::WrongAnswer, "ID " + std::to_string(id) + ": READ " + std::to_string(address) +
                                           " answered with " + std::to_string(answer->parameters.size()) +
                                           " bytes instead of " + std::to_string(part));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), answer->parameters.begin(), answer->parameters.end());
        address += part;
    }
    return bytes;
}

bool CServoRequests::WriteRegister(uint8_t id, const RegisterTable::Register& reg, int value, bool returnAll,
                                   const Report& report) {
    std::vector<uint8_t> parameters{reg.address, ControlTable::Low(value)};
    if (reg.size == 2) parameters.push_back(ControlTable::High(value));
    // The servo takes a new return level before it would answer: lowered, the write goes
    // unanswered; raised to "all", it is answered whatever the level was.
    if (reg.address == ControlTable::kStatusReturnLevel) returnAll = value == ControlTable::kReturnAll;
    if (returnAll) {
        auto answer = Ask(id, ServoPacket::kWrite, parameters, 0, report);
        return answer && answer->error == 0;
    }
    // No status packet is due; one that comes all the same is let through before the next packet
    // goes out.
    m_heard.Listen();
    m_sender.SendPacket(id, ServoPacket::kWrite, parameters);
    WaitUntilSent(kSendLimit);
    m_heard.WaitQuiet(ControlTable::LineTime(Rate(), 4) + 1ms,
                      Clock::now() + ControlTable::AnswerWindow(Rate(), kFrame + parameters.size(), kFrame));
    return true;
}

bool CServoRequests::IdTaken(uint8_t id) {
    m_heard.Listen();
    m_sender.SendPacket(id, ServoPacket::kPing, {});
    WaitUntilSent(kSendLimit);
    const auto deadline = Clock::now() + Wait(kFrame, kFrame);
    if (m_takenLens.empty()) {
        m_heard.WaitQuiet(ControlTable::LineTime(Rate(), 4) + 1ms, deadline);
        return m_heard.Take().bytes > 0;
    }
    // Beside a page, whose servos answer too (a quiet line says nothing): the answer of id, or
    // bytes of two colliding, within the whole window.
    return m_heard.WaitFor(id, deadline, 0) || m_heard.Take().strayBytes > 0;
}
