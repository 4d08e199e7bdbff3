// SPDX-License-Identifier: GPL-3.0-or-later
#include "CRegisterWriter.h"

#include <algorithm>
#include <thread>

#include "ControlTable.h"
#include "RequestTexts.h"
#include "ServoPacket.h"

namespace {

using Result = CRegisterWriter::Outcome::Result;
using namespace std::chrono_literals;

constexpr auto kUnansweredRateSettle = 200ms;
constexpr int kLevelReadBytes = 3;

// The return level, the rate and the ID go last, in that order: until then the servo answers as
// it was found.
int Rank(const RegisterTable::Register& reg) {
    switch (reg.address) {
        case ControlTable::kStatusReturnLevel: return 1;
        case ControlTable::kBaudRate: return 2;
        case ControlTable::kId: return 3;
        default: return 0;
    }
}

std::vector<uint8_t> Parameters(const RegisterTable::Register& reg, int value) {
    std::vector<uint8_t> parameters{reg.address, ControlTable::Low(value)};
    if (reg.size == 2) parameters.push_back(ControlTable::High(value));
    return parameters;
}


}  // namespace

CRegisterWriter::CRegisterWriter(CServoRequests& requests, Reopen reopen)
    : m_requests(requests), m_reopen(std::move(reopen)) {}

std::vector<CRegisterWriter::Write> CRegisterWriter::InOrder(std::vector<Write> writes) {
    std::stable_sort(writes.begin(), writes.end(),
                     [](const Write& a, const Write& b) { return Rank(*a.reg) < Rank(*b.reg); });
    return writes;
}

std::string CRegisterWriter::IdInUseText(uint8_t id, uint32_t rate) {
    return UserText::Format(RequestTexts::kIdInUse, id, rate);
}

std::optional<int> CRegisterWriter::ReturnLevel(uint8_t id, const CServoRequests::Report& report) {
    // A read left unanswered is no problem yet: at level 0 only a ping is answered.
    const CServoRequests::Report unlessSilent = [&report](CServoRequests::Fault fault, const std::string& text) {
        if (fault != CServoRequests::Fault::NoAnswer) report(fault, text);
    };
    // The level and the two alarm masks after it: an answer of one byte could be a page's (the
    // Control page polls one-byte registers), of three bytes no page's.
    auto read = [&] { return m_requests.ReadBytes(id, ControlTable::kStatusReturnLevel, kLevelReadBytes, unlessSilent); };
    if (auto bytes = read()) return (*bytes)[0];
    if (!m_requests.Answers(id)) {
        report(CServoRequests::Fault::NoAnswer, UserText::Format(RequestTexts::kNoAnswer, id, m_requests.Rate()));
        return std::nullopt;
    }
    // It answers a ping. A servo at level 0 never answers a read; one whose answer a busy line
    // lost answers the next, and is not taken for level 0 (which a restore would raise).
    if (auto bytes = read()) return (*bytes)[0];
    return ControlTable::kReturnNone;
}

CRegisterWriter::Outcome CRegisterWriter::Apply(uint8_t id, std::vector<Write> writes,
                                                const CServoRequests::Report& conditions, std::optional<int> level) {
    // Problems end up in the outcome's text; only the servo's conditions are reported.
    const CServoRequests::Report report = [&conditions](CServoRequests::Fault fault, const std::string& text) {
        if (fault == CServoRequests::Fault::Condition) conditions(fault, text);
    };
    Outcome outcome;
    outcome.id = id;
    outcome.rate = m_requests.Rate();
    writes = InOrder(std::move(writes));
    if (!level) level = ReturnLevel(id, report);
    if (!level) {
        End(outcome, Result::NoAnswer, UserText::Format(RequestTexts::kNoAnswerNothingWritten, id, outcome.rate));
        return outcome;
    }
    outcome.returnLevel = *level;
    uint8_t newId = id;
    uint32_t newRate = outcome.rate;
    for (const Write& write : writes) {
        if (write.reg->address == ControlTable::kId) newId = static_cast<uint8_t>(write.value);
        if (write.reg->address == ControlTable::kBaudRate)
            newRate = ControlTable::CodeToBaud(static_cast<uint8_t>(write.value)).value_or(newRate);
    }
    if (!Checked(id, newId, newRate, outcome)) return outcome;
    for (const Write& write : writes) {
        if (!WriteOne(outcome, write, report)) return outcome;
        ++outcome.written;
    }
    outcome.result = Result::Written;
    return outcome;
}

bool CRegisterWriter::End(Outcome& outcome, Outcome::Result result, std::string text) {
    outcome.result = result;
    outcome.text = std::move(text);
    outcome.rate = m_requests.Rate();
    return false;
}

bool CRegisterWriter::Reopened(uint32_t rate, std::string* why) {
    if (!m_reopen) {
        *why = UserText::Pick(RequestTexts::kRateNotHere);
        return false;
    }
    return m_reopen(rate, why);
}

bool CRegisterWriter::Checked(uint8_t id, uint8_t newId, uint32_t newRate, Outcome& outcome) {
    const uint32_t rate = m_requests.Rate();
    if (newRate == rate) {
        if (newId != id && m_requests.IdTaken(newId)) return End(outcome, Result::IdInUse, IdInUseText(newId, rate));
        return true;
    }
    // At the new rate the servo first keeps its ID, then takes the new one: both must be free
    // there. The port goes there for the checks and back.
    std::string why;
    if (!Reopened(newRate, &why)) {
        std::string back;
        if (!Reopened(rate, &back))
            return End(outcome, Result::PortFailed, UserText::Format(RequestTexts::kPortNotAgain, rate, back.c_str()));
        return End(outcome, Result::RateUnavailable,
                   UserText::Format(RequestTexts::kPortCannot, newRate, why.c_str()));
    }
    std::optional<uint8_t> taken;
    if (m_requests.IdTaken(id))
        taken = id;
    else if (newId != id && m_requests.IdTaken(newId))
        taken = newId;
    if (!Reopened(rate, &why))
        return End(outcome, Result::PortFailed, UserText::Format(RequestTexts::kPortNotAgain, rate, why.c_str()));
    if (taken) return End(outcome, Result::IdInUse, IdInUseText(*taken, newRate));
    return true;
}

bool CRegisterWriter::WriteOne(Outcome& outcome, const Write& write, const CServoRequests::Report& report) {
    switch (write.reg->address) {
        case ControlTable::kStatusReturnLevel: return WriteLevel(outcome, write.value, report);
        case ControlTable::kBaudRate: return WriteRate(outcome, write.value);
        case ControlTable::kId: return WriteId(outcome, static_cast<uint8_t>(write.value), report);
        default: return WriteOrdinary(outcome, write, report);
    }
}

bool CRegisterWriter::WriteOrdinary(Outcome& outcome, const Write& write, const CServoRequests::Report& report) {
    const std::vector<uint8_t> parameters = Parameters(*write.reg, write.value);
    const std::string what = std::string(write.reg->name) + " = " + std::to_string(write.value);
    if (outcome.returnLevel == ControlTable::kReturnAll) {
        std::string problem;
        const CServoRequests::Report keep = [&](CServoRequests::Fault fault, const std::string& text) {
            if (fault != CServoRequests::Fault::Condition) problem = text;
            report(fault, text);  // Apply's: the conditions only
        };
        auto answer = m_requests.Ask(outcome.id, ServoPacket::kWrite, parameters, 0, keep);
        if (!answer) return End(outcome, Result::NoAnswer, UserText::Format(RequestTexts::kUnconfirmed, problem.c_str(), what.c_str()));
        if (answer->error & ControlTable::kRefusalBits)
            return End(outcome, Result::Refused, UserText::Format(RequestTexts::kRefusedFor, problem.c_str(), what.c_str()));
        return true;
    }
    auto answer = m_requests.Tell(outcome.id, ServoPacket::kWrite, parameters, {outcome.id});
    if (answer && !m_requests.Accepted(*answer, report))
        return End(outcome, Result::Refused, UserText::Format(RequestTexts::kServoRefused, outcome.id, what.c_str()));
    // An EEPROM write keeps the servo deaf a moment: the next write must not go out into it.
    return write.reg->memory != RegisterTable::Memory::Eeprom || Ready(outcome);
}

bool CRegisterWriter::WriteLevel(Outcome& outcome, int level, const CServoRequests::Report& report) {
    // The servo may answer this write at the old level or at the new one: either is fine.
    const uint8_t parameters[] = {ControlTable::kStatusReturnLevel, static_cast<uint8_t>(level)};
    auto answer = m_requests.Tell(outcome.id, ServoPacket::kWrite, parameters, {outcome.id});
    if (answer && !m_requests.Accepted(*answer, report))
        return End(outcome, Result::Refused,
                   UserText::Format(RequestTexts::kServoRefused, outcome.id, ("status_return_level = " + std::to_string(level)).c_str()));
    outcome.returnLevel = level;
    return Ready(outcome);
}

bool CRegisterWriter::WriteRate(Outcome& outcome, int code) {
    const uint32_t rate = ControlTable::CodeToBaud(static_cast<uint8_t>(code)).value_or(outcome.rate);
    // The servo answers at the old rate or, on some, already at the new one: neither is needed.
    const uint8_t parameters[] = {ControlTable::kBaudRate, static_cast<uint8_t>(code)};
    auto answer = m_requests.Tell(outcome.id, ServoPacket::kWrite, parameters, {outcome.id});
    if (answer && (answer->error & ControlTable::kRefusalBits))
        return End(outcome, Result::Refused,
                   UserText::Format(RequestTexts::kServoRefused, outcome.id, ("baud_rate = " + std::to_string(code)).c_str()));
    // Without an answer nothing shows that the servo has taken the write: the port keeps its rate
    // a moment longer, for the bytes to be off the line and the servo to switch, before it changes.
    if (!answer && rate != m_requests.Rate()) std::this_thread::sleep_for(kUnansweredRateSettle);
    std::string why;
    if (rate != m_requests.Rate() && !Reopened(rate, &why))
        return End(outcome, Result::PortFailed,
                   UserText::Format(RequestTexts::kRateGivenNoPort, outcome.id, rate, why.c_str()));
    outcome.rate = rate;
    if (Answering(outcome.id, outcome.returnLevel)) return true;
    return End(outcome, Result::NotConfirmed,
               UserText::Format(RequestTexts::kNoAnswerAfterRate, outcome.id, rate));
}

bool CRegisterWriter::WriteId(Outcome& outcome, uint8_t id, const CServoRequests::Report& report) {
    const uint8_t old = outcome.id;
    const uint8_t parameters[] = {ControlTable::kId, id};
    // Some servos answer an ID write from the old ID, others from the new one.
    auto answer = m_requests.Tell(old, ServoPacket::kWrite, parameters, {old, id});
    if (answer && !m_requests.Accepted(*answer, report))
        return End(outcome, Result::Refused, UserText::Format(RequestTexts::kServoRefused, old, ("id = " + std::to_string(id)).c_str()));
    if (Answering(id, outcome.returnLevel)) {
        outcome.id = id;
        return true;
    }
    if (id != old && Answering(old, outcome.returnLevel))
        return End(outcome, Result::NotConfirmed, UserText::Format(RequestTexts::kKeptId, old, id));
    return End(outcome, Result::NotConfirmed,
               UserText::Format(RequestTexts::kNoAnswerAfterId, id, old, m_requests.Rate()));
}

bool CRegisterWriter::Answering(uint8_t id, int level) {
    if (level == ControlTable::kReturnNone) return m_requests.Answers(id);
    // ID, rate and return delay: a READ of one byte would draw an answer of a page's size beside
    // a page that reads one byte.
    const CServoRequests::Report none = [](CServoRequests::Fault, const std::string&) {};
    auto bytes = m_requests.ReadBytes(id, ControlTable::kId, 3, none);
    return bytes && (*bytes)[0] == id;
}

bool CRegisterWriter::Ready(Outcome& outcome) {
    if (Answering(outcome.id, outcome.returnLevel)) return true;
    return End(outcome, Result::NoAnswer, UserText::Format(RequestTexts::kNoAnswerAfterWrite, outcome.id, m_requests.Rate()));
}
