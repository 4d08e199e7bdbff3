// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckReport.h"

#include <tinyxml2.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "HealthTexts.h"
#include "UserText.h"

namespace {

// Indexed by the numeric value of CheckStep::Result, so the order must follow that enum.
constexpr const char* kResults[] = {"passed", "FAILED", "skipped"};

size_t Count(const ServoCheckReport& report, CheckStep::Result result) {
    return static_cast<size_t>(std::count_if(report.steps.begin(), report.steps.end(),
                                             [result](const CheckStep& step) { return step.result == result; }));
}

// Adds up the steps' times, not wall time for the whole check: anything done after the last step
// was added is not in it.
double Seconds(const ServoCheckReport& report) {
    double seconds = 0;
    for (const CheckStep& step : report.steps) seconds += step.time.count();
    return seconds;
}

std::string SecondsText(double seconds) { return UserText::Format("%.3f", seconds); }

}  // namespace

// The name's enum value is the index, so kStepNames needs one entry per Name, in the same order.
const char* CheckStep::NameText() const { return HealthTexts::kStepNames[static_cast<int>(name)]; }
const char* CheckStep::ResultText() const { return kResults[static_cast<int>(result)]; }

// Skipped steps do not count against the servo, and a report without steps passes. A silent servo
// still fails, through its ping step.
bool ServoCheckReport::Passed() const { return Count(*this, CheckStep::Result::kFailed) == 0; }

// Two failed steps a and b with texts x and y give "a: x; b: y". The separator is put before every
// entry but the first.
std::string ServoCheckReport::Reasons() const {
    std::string reasons;
    for (const CheckStep& step : steps)
        if (step.result == CheckStep::Result::kFailed)
            reasons += (reasons.empty() ? "" : "; ") + std::string(step.NameText()) + ": " + step.text;
    return reasons;
}

std::string ServoCheckReport::Line() const {
    return Passed() ? UserText::Format(UserText::Pick(HealthTexts::kServoPassed), id, rate)
                    : UserText::Format(UserText::Pick(HealthTexts::kServoFailed), id, rate, Reasons().c_str());
}

namespace CheckReport {

// The failed result is spelled in lower case here, unlike ResultText, so a program reading the
// JSON gets "passed", "failed" or "skipped".
std::string JsonLine(const ServoCheckReport& report) {
    // Made an array explicitly, so a report without steps is written as [] and not as null.
    nlohmann::json steps = nlohmann::json::array();
    for (const CheckStep& step : report.steps)
        steps.push_back({{"name", step.NameText()},
                         {"result", step.result == CheckStep::Result::kFailed ? "failed" : step.ResultText()},
                         {"text", step.text},
                         {"seconds", step.time.count()}});
    const nlohmann::json object{{"id", report.id},         {"rate", report.rate},       {"passed", report.Passed()},
                                {"reasons", report.Reasons()}, {"steps", steps}};
    // The indent of -1 keeps the object on one line; line breaks inside texts are escaped. With
    // the replace handler, invalid UTF-8 in a text becomes the replacement character, where the
    // default handler would throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Goes over the reports twice, because the printer writes as it goes: the totals are attributes of
// the root element and must be known before the first suite is opened.
std::string JUnit(const std::vector<ServoCheckReport>& reports) {
    tinyxml2::XMLPrinter xml;
    // Writes the XML declaration but no byte order mark.
    xml.PushHeader(false, true);
    size_t tests = 0, failures = 0, skipped = 0;
    double seconds = 0;
    for (const ServoCheckReport& report : reports) {
        tests += report.steps.size();
        failures += Count(report, CheckStep::Result::kFailed);
        skipped += Count(report, CheckStep::Result::kSkipped);
        seconds += Seconds(report);
    }
    xml.OpenElement("testsuites");
    // Attributes can only be pushed while the element's start tag is still open, so all of them
    // must come before the first child or text.
    xml.PushAttribute("name", "vornakctl check");
    xml.PushAttribute("tests", static_cast<int64_t>(tests));
    xml.PushAttribute("failures", static_cast<int64_t>(failures));
    xml.PushAttribute("skipped", static_cast<int64_t>(skipped));
    xml.PushAttribute("time", SecondsText(seconds).c_str());
    for (const ServoCheckReport& report : reports) {
        xml.OpenElement("testsuite");
        xml.PushAttribute("name", UserText::Format("ID %d at %u baud", report.id, report.rate).c_str());
        xml.PushAttribute("tests", static_cast<int64_t>(report.steps.size()));
        xml.PushAttribute("failures", static_cast<int64_t>(Count(report, CheckStep::Result::kFailed)));
        // Always 0: a servo that does not answer is reported as a failure of its ping step, not as
        // an error.
        xml.PushAttribute("errors", 0);
        xml.PushAttribute("skipped", static_cast<int64_t>(Count(report, CheckStep::Result::kSkipped)));
        xml.PushAttribute("time", SecondsText(Seconds(report)).c_str());
        const std::string className = "servo." + std::to_string(report.id);
        for (const CheckStep& step : report.steps) {
            xml.OpenElement("testcase");
            xml.PushAttribute("classname", className.c_str());
            xml.PushAttribute("name", step.NameText());
            xml.PushAttribute("time", SecondsText(step.time.count()).c_str());
            // Each test case gets one child that carries the text: failure, skipped or, for a
            // passed step, system-out. The failure has the text twice, as message and as body, so
            // it shows in readers that use just one of them.
            if (step.result == CheckStep::Result::kFailed) {
                xml.OpenElement("failure");
                xml.PushAttribute("message", step.text.c_str());
                xml.PushText(step.text.c_str());
                xml.CloseElement();
            } else if (step.result == CheckStep::Result::kSkipped) {
                xml.OpenElement("skipped");
                xml.PushAttribute("message", step.text.c_str());
                xml.CloseElement();
            } else {
                xml.OpenElement("system-out");
                xml.PushText(step.text.c_str());
                xml.CloseElement();
            }
            // Closes the testcase; the branches above closed their own child. Every OpenElement
            // needs its CloseElement, or the elements that follow end up nested in the wrong
            // parent.
            xml.CloseElement();
        }
        xml.CloseElement();
    }
    xml.CloseElement();
    // CStr points into the printer's own buffer; the returned string is a copy made before the
    // printer is destroyed.
    return xml.CStr();
}

// Counts servos, not steps: one with a failed step is missing from the first number but is still
// in the second. No reports give 0 of 0.
std::string Summary(const std::vector<ServoCheckReport>& reports) {
    const auto passed = std::count_if(reports.begin(), reports.end(), [](const auto& r) { return r.Passed(); });
    return UserText::Format(UserText::Pick(HealthTexts::kSummary), static_cast<int>(passed), static_cast<int>(reports.size()));
}

}  // namespace CheckReport
