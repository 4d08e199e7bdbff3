// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// What the check of one servo found, step by step, and the report of a whole check as JSON (one
// object a servo) and as a JUnit XML file for a production line's CI (a test suite a servo, a
// test case a step).
struct CheckStep {
    enum class Name : uint8_t { kPing, kRegisters, kAlarm, kVoltage, kTemperature, kMove };
    enum class Result : uint8_t { kPassed, kFailed, kSkipped };
    Name name = Name::kPing;
    Result result = Result::kSkipped;
    std::string text;  // one line for the user: what was found, or why it was not checked
    std::chrono::duration<double> time{0};

    const char* NameText() const;
    const char* ResultText() const;  // "passed", "FAILED", "skipped"
};

struct ServoCheckReport {
    uint8_t id = 0;
    uint32_t rate = 0;
    std::vector<CheckStep> steps;

    bool Passed() const;
    // The failed steps' texts, "step: text; …"; empty when it passed.
    std::string Reasons() const;
    // "ID 1 at 1000000 baud: passed" or "...: FAILED: reasons".
    std::string Line() const;
};

namespace CheckReport {

// The report of one servo as one JSON object (one line).
std::string JsonLine(const ServoCheckReport& report);
// A JUnit XML document of the reports.
std::string JUnit(const std::vector<ServoCheckReport>& reports);
// "3 of 4 servos passed".
std::string Summary(const std::vector<ServoCheckReport>& reports);

}  // namespace CheckReport
