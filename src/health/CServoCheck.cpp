// SPDX-License-Identifier: GPL-3.0-or-later
#include "CServoCheck.h"

#include <string>

#include "CheckMove.h"
#include "ControlTable.h"
#include "HealthTexts.h"
#include "RegisterTable.h"
#include "ServoPacket.h"
#include "UserText.h"

namespace {

using Clock = std::chrono::steady_clock;
using Name = CheckStep::Name;
using Result = CheckStep::Result;
using UserText::Format;
// Bits 0 to 6 of the error byte without the refusal bits: a refusal fails the ping step and is not
// counted a second time as an alarm.
constexpr uint8_t kAlarmBits = 0x7F & ~ControlTable::kRefusalBits;

// The table must start at address 0, because the address doubles as the index into it. The address
// must be one that RegisterTable knows, since the lookup's result is dereferenced unchecked.
int Value(const std::vector<uint8_t>& table, uint8_t address) {
    return RegisterTable::ValueOf(*RegisterTable::ByAddress(address), std::span(table).subspan(address));
}

// Each step timed from the end of the one before.
class Steps {
public:
    // The clock starts with construction, so the object has to be created just before the ping for
    // the first step's time to cover it.
    explicit Steps(ServoCheckReport& report) : m_report(report) {}
    // Call this after a step's work, not before: the time stored is what passed since the previous
    // Add. If the ping ends after 2 ms and the table read 5 ms later, the steps get 2 ms and 5 ms.
    void Add(Name name, Result result, std::string text) {
        const Clock::time_point now = Clock::now();
        m_report.steps.push_back({name, result, std::move(text), now - m_since});
        m_since = now;
    }
    // Skipped steps go through Add as well, so they appear in the report with their reason and
    // take next to no time.
    void Skip(std::initializer_list<Name> names, const char* why) {
        for (Name name : names) Add(name, Result::kSkipped, Format(UserText::Pick(HealthTexts::kNotChecked), why));
    }

private:
    ServoCheckReport& m_report;
    Clock::time_point m_since = Clock::now();
};

Result Verdict(bool passed) { return passed ? Result::kPassed : Result::kFailed; }

}  // namespace

// On failure *why gets the first fault reported that is not a Condition; it is empty if no such
// fault came. On success *why is left alone.
std::optional<std::vector<uint8_t>> CServoCheck::ReadTable(uint8_t id, std::string* why) {
    std::string problem;
    // The lambda holds a reference to problem, so it must not be used after this method returns.
    // The empty test keeps the first text when several faults are reported.
    const CServoRequests::Report keep = [&problem](CServoRequests::Fault fault, const std::string& text) {
        if (fault != CServoRequests::Fault::Condition && problem.empty()) problem = text;
    };
    auto table = m_requests.ReadBytes(id, 0, RegisterTable::kEnd, keep);
    if (!table) *why = problem;
    return table;
}

// Whichever way it ends, the report holds five steps, or six when the move was asked for: each
// early return first adds the steps it leaves out as skipped.
ServoCheckReport CServoCheck::Check(uint8_t id) {
    ServoCheckReport report;
    report.id = id;
    report.rate = m_requests.Rate();
    Steps steps(report);
    const CServoRequests::Report quiet = [](CServoRequests::Fault, const std::string&) {};

    auto ping = m_requests.Ask(id, ServoPacket::kPing, {}, 0, quiet);
    if (!ping) {
        steps.Add(Name::kPing, Result::kFailed, Format(UserText::Pick(HealthTexts::kNoAnswer), report.rate));
        steps.Skip({Name::kRegisters, Name::kAlarm, Name::kVoltage, Name::kTemperature}, UserText::Pick(HealthTexts::kNoPing));
        if (m_options.move) steps.Skip({Name::kMove}, UserText::Pick(HealthTexts::kNoPing));
        return report;
    }
    // A servo that answers with a refusal bit fails the ping step, yet the check goes on, because
    // the line to it works.
    const uint8_t refused = ping->error & ControlTable::kRefusalBits;
    steps.Add(Name::kPing, Verdict(!refused),
              refused ? Format(UserText::Pick(HealthTexts::kRefused), ping->error, ControlTable::ErrorNames(ping->error).c_str())
                      : Format(UserText::Pick(HealthTexts::kAnswered), report.rate));

    std::string why;
    auto table = ReadTable(id, &why);
    if (!table) {
        steps.Add(Name::kRegisters, Result::kFailed,
                  Format(UserText::Pick(HealthTexts::kUnreadable), 0, RegisterTable::kEnd - 1, why.c_str()));
    } else {
        std::string problems;
        // Goes through all registers instead of stopping at the first bad one, so the step's text
        // names each problem, joined by "; ".
        for (const RegisterTable::Register& reg : RegisterTable::kRegisters) {
            const std::string problem = RegisterTable::RangeProblem(reg, Value(*table, reg.address));
            if (!problem.empty()) problems += (problems.empty() ? "" : "; ") + problem;
        }
        steps.Add(Name::kRegisters, Verdict(problems.empty()),
                  problems.empty() ? Format(UserText::Pick(HealthTexts::kAllInRange), static_cast<int>(RegisterTable::kRegisters.size()))
                                   : problems);
    }

    // Taken from the ping's answer, not from the table, so the alarm is judged even when the
    // registers could not be read.
    const uint8_t alarm = ping->error & kAlarmBits;
    steps.Add(Name::kAlarm, Verdict(alarm == 0),
              alarm ? Format(UserText::Pick(HealthTexts::kAlarm), alarm, ControlTable::ErrorNames(alarm).c_str())
                    : std::string(UserText::Pick(HealthTexts::kNoAlarm)));
    if (!table) {
        steps.Skip({Name::kVoltage, Name::kTemperature}, UserText::Pick(HealthTexts::kNoRegisters));
        if (m_options.move) steps.Skip({Name::kMove}, UserText::Pick(HealthTexts::kNoRegisters));
        return report;
    }

    // The registers count tenths of a volt, hence the division by 10.0 for the text: 118 is shown
    // as 11.8. Both limits count as inside, so with limits of 60 and 140 a reading of 140 passes
    // and 141 fails.
    const int volts = Value(*table, ControlTable::kPresentVoltage);
    const int low = Value(*table, ControlTable::kLowVoltageLimit), high = Value(*table, ControlTable::kHighVoltageLimit);
    const bool voltsInside = volts >= low && volts <= high;
    steps.Add(Name::kVoltage, Verdict(voltsInside),
              Format(voltsInside ? UserText::Pick(HealthTexts::kVoltageInside) : UserText::Pick(HealthTexts::kVoltageOutside), volts / 10.0,
                     low / 10.0, high / 10.0));
    const int celsius = Value(*table, ControlTable::kPresentTemperature);
    const int hottest = Value(*table, ControlTable::kTemperatureLimit);
    steps.Add(Name::kTemperature, Verdict(celsius <= hottest),
              Format(celsius <= hottest ? UserText::Pick(HealthTexts::kTemperatureInside) : UserText::Pick(HealthTexts::kTemperatureOutside), celsius,
                     hottest));

    if (!m_options.move) return report;
    // One failed step is enough to keep the servo from moving, be it a refusal or a register out
    // of its range.
    if (!report.Passed()) {
        steps.Add(Name::kMove, Result::kSkipped, UserText::Pick(HealthTexts::kMoveSkipped));
        return report;
    }
    // CheckMove refers to this table without copying it, and uses it as the state to put back, so
    // the table must stay alive and unchanged until Run returns.
    const CheckMove::Outcome moved = CheckMove(m_requests, id, *table).Run();
    steps.Add(Name::kMove, moved.result, moved.text);
    return report;
}
