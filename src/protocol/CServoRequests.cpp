// SPDX-License-Identifier: GPL-3.0-or-later
#include "CServoRequests.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "CBusSender.h"
#include "CReplyAssembler.h"
#include "CServoCmd.h"
#include "ControlTable.h"
#include "RequestTexts.h"
#include "ServoPacket.h"
#include "UserText.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// For one answer, outside a scan: a servo answers within its window, a USB adapter hands the bytes
// on up to 16 ms later, and a loaded machine may hold up the reader (or a simulated bus) a while
// more. The second attempt waits longer still: a servo that did not answer may be busy (an EEPROM
// write) and the system slow.
constexpr auto kAnswerMargin = 100ms;
constexpr auto kRetryMargin = 300ms;
constexpr int kMostReplyParameters = CReplyAssembler::kMaxLen - 2;
constexpr auto kSendLimit = 1000ms;  // the writer takes a packet long before this
// A request without an answer, or whose packet the servo heard garbled, is asked once more: a
// servo writing its EEPROM hears nothing for a few milliseconds, and a line may be noisy.
constexpr int kAttempts = 2;

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

CServoRequests::CServoRequests(CServoCmd& port, CBusSender& sender, CAnswerCollector& heard)
    : m_port(port), m_sender(sender), m_heard(heard) {}

uint32_t CServoRequests::Rate() const { return m_port.BaudRate(); }

std::chrono::microseconds CServoRequests::Wait(size_t requestBytes, size_t replyBytes, int attempt) const {
    if (m_fixedWait) return *m_fixedWait;
    return ControlTable::AnswerWindow(Rate(), requestBytes, replyBytes) + (attempt == 0 ? kAnswerMargin : kRetryMargin);
}

bool CServoRequests::WaitUntilSent(std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    while (m_sender.Waiting() > 0) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void CServoRequests::Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters) {
    // Beside a page, a page's answer under way is finished, not cut into stray bytes.
    m_heard.Listen(SharedLine());
    m_sender.SendPacket(id, instruction, parameters);
    WaitUntilSent(kSendLimit);
}

std::optional<CServoRequests::Answer> CServoRequests::AskOnce(uint8_t id, uint8_t instruction,
                                                              std::span<const uint8_t> parameters,
                                                              size_t replyParameters, int attempt) {
    // The answer is told by its ID and its size: a late answer to an earlier request (a slow
    // adapter hands it on after the port was reopened) or, on a shared line, another user's answer
    // from the same servo has another size. A refusal carries no parameters; beside a page its
    // size may be a page's, so there only the size counts.
    const auto wanted = [&](const Answer& answer) {
        if (id != ServoPacket::kBroadcastId && answer.id != id) return false;
        return answer.parameters.size() == replyParameters ||
               (!SharedLine() && answer.parameters.empty() && (answer.error & ControlTable::kRefusalBits));
    };
    LearnLine(id, instruction, parameters);
    Send(id, instruction, parameters);
    const auto deadline =
        Clock::now() + Wait(ServoPacket::kFrameBytes + parameters.size(), ServoPacket::kFrameBytes + replyParameters, attempt);
    if (!m_heard.WaitFor(wanted, deadline)) return std::nullopt;
    for (Answer& heard : m_heard.Take().answers)
        if (wanted(heard)) return std::move(heard);
    return std::nullopt;
}

std::optional<CServoRequests::Answer> CServoRequests::Ask(uint8_t id, uint8_t instruction,
                                                          std::span<const uint8_t> parameters,
                                                          size_t replyParameters, const Report& report) {
    for (int attempt = 0; attempt < kAttempts && !m_heard.Interrupted(); ++attempt) {
        auto answer = AskOnce(id, instruction, parameters, replyParameters, attempt);
        if (!answer) continue;
        // The servo heard a garbled packet: asked again, as if it had not answered.
        if ((answer->error & ControlTable::kErrChecksum) && attempt + 1 < kAttempts) continue;
        Accepted(*answer, report);
        return answer;
    }
    report(Fault::NoAnswer, UserText::Format(UserText::Pick(RequestTexts::kNoAnswer), id, Rate()));
    return std::nullopt;
}

// A packet whose answer may be its very bytes (a ping to a servo with a voltage alarm) cannot tell
// a line that echoes from one that does not, and until the port knows, such an answer is held. A
// READ of three bytes goes first then: its echo, or its answer before any echo, tells (or, when
// nothing answers, the echo's time running out).
void CServoRequests::LearnLine(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters) {
    if (m_port.Echo() != CEchoFilter::Line::kUnknown || !m_port.IsOpen()) return;
    const std::vector<uint8_t> packet = ServoPacket::Build(id, instruction, parameters);
    if (!CEchoFilter::Ambiguous(packet.data(), packet.size())) return;
    const uint8_t probe[] = {ControlTable::kId, 3};
    Send(id, ServoPacket::kRead, probe);
    const auto deadline = Clock::now() + CEchoFilter::kAllowance + Wait(ServoPacket::kFrameBytes + 2, ServoPacket::kFrameBytes + 3);
    while (m_port.Echo() == CEchoFilter::Line::kUnknown && Clock::now() < deadline && !m_heard.Interrupted())
        std::this_thread::sleep_for(1ms);
}

bool CServoRequests::Accepted(const Answer& answer, const Report& report) const {
    const uint8_t refused = answer.error & ControlTable::kRefusalBits;
    const std::string bits = Hex(answer.error) + " (" + ControlTable::ErrorNamesShown(answer.error) + ")";
    if (refused) {
        report(Fault::Refused, UserText::Format(UserText::Pick(RequestTexts::kRefused), answer.id, bits.c_str()));
        return false;
    }
    if (answer.error != 0)
        report(Fault::Condition, UserText::Format(UserText::Pick(RequestTexts::kReports), answer.id, bits.c_str()));
    return true;
}

std::optional<CServoRequests::Answer> CServoRequests::Tell(uint8_t id, uint8_t instruction,
                                                           std::span<const uint8_t> parameters,
                                                           std::initializer_list<uint8_t> from) {
    Send(id, instruction, parameters);
    // An answer, if one comes, is complete within the window; a line that has gone quiet after
    // some bytes has nothing more to say.
    const auto deadline = Clock::now() + ControlTable::AnswerWindow(Rate(), ServoPacket::kFrameBytes + parameters.size(), ServoPacket::kFrameBytes);
    m_heard.WaitQuiet(ControlTable::LineTime(Rate(), 4) + 1ms, deadline);
    for (Answer& heard : m_heard.Take().answers)
        if (heard.parameters.empty() && std::find(from.begin(), from.end(), heard.id) != from.end())
            return std::move(heard);
    return std::nullopt;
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

int CServoRequests::ReadWidth(int address, int count) const {
    const auto free = [this](int width) {
        const std::vector<int> sizes = ReadSizes(width);
        return std::none_of(sizes.begin(), sizes.end(), [this](int size) { return Taken(static_cast<size_t>(size)); });
    };
    if (free(count)) return count;
    for (int width = count + 1; address + width <= RegisterTable::kEnd && width <= count + kMostReplyParameters; ++width)
        if (free(width)) return width;
    return count;
}

std::optional<std::vector<uint8_t>> CServoRequests::ReadBytes(uint8_t id, int address, int count,
                                                              const Report& report) {
    std::vector<uint8_t> bytes;
    for (const int part : ReadSizes(ReadWidth(address, count))) {
        const uint8_t parameters[] = {static_cast<uint8_t>(address), static_cast<uint8_t>(part)};
        auto answer = Ask(id, ServoPacket::kRead, parameters, static_cast<size_t>(part), report);
        if (!answer) return std::nullopt;
        if (answer->parameters.size() != static_cast<size_t>(part)) {
            report(Fault::WrongAnswer, UserText::Format(UserText::Pick(RequestTexts::kWrongSize), id, address,
                                                        answer->parameters.size(), part));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), answer->parameters.begin(), answer->parameters.end());
        address += part;
    }
    bytes.resize(static_cast<size_t>(count));
    return bytes;
}

std::optional<std::vector<uint8_t>> CServoRequests::ReadPlan(uint8_t id, std::span<const RegisterTable::Read> plan,
                                                             const Report& report) {
    std::vector<uint8_t> bytes;
    for (const RegisterTable::Read& read : plan) {
        auto part = ReadBytes(id, read.address, read.count, report);
        if (!part) return std::nullopt;
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    return bytes;
}

bool CServoRequests::Answers(uint8_t id) {
    for (int attempt = 0; attempt < kAttempts && !m_heard.Interrupted(); ++attempt)
        if (AskOnce(id, ServoPacket::kPing, {}, 0, attempt)) return true;
    return false;
}

bool CServoRequests::IdTaken(uint8_t id) {
    Send(id, ServoPacket::kPing, {});
    const auto deadline = Clock::now() + Wait(ServoPacket::kFrameBytes, ServoPacket::kFrameBytes);
    if (!SharedLine()) {
        m_heard.WaitQuiet(ControlTable::LineTime(Rate(), 4) + 1ms, deadline);
        return m_heard.Take().bytes > 0;
    }
    // Beside a page, whose servos answer too (a quiet line says nothing): the answer of id, or
    // bytes of two colliding, within the whole window.
    return m_heard.WaitFor(id, deadline, 0) || m_heard.Take().strayBytes > 0;
}
