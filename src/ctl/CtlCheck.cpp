// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlCheck.h"

#include <set>

#include "CServoCheck.h"
#include "CheckReport.h"
#include "CtlTexts.h"
#include "QuickScan.h"
#include "SafeFile.h"
#include "UserText.h"

namespace CtlCheck {

namespace {

using nlohmann::json;
using UserText::Format;

// "3", "1-4", "1,2,7-9": the IDs in order, each once; none for anything else.
std::optional<std::vector<uint8_t>> ParseIds(const std::vector<std::string>& args) {
    // The set both sorts and removes duplicates: "3,1-4" gives 1, 2, 3, 4. No arguments give an
    // empty list, not a refusal, and Run takes that as the wish for a scan.
    std::set<uint8_t> ids;
    for (const std::string& arg : args) {
        size_t start = 0;
        for (;;) {
            const size_t comma = arg.find(',', start);
            // Without a further comma the length is far too large, and substr cuts it to the end
            // of the argument.
            const std::string item = arg.substr(start, comma - start);
            // The search starts at the second character, so a leading dash stays part of the
            // number and "-3" is not taken for a range. In "7-9" the dash is at 1, which gives 7
            // and 9.
            const size_t dash = item.find('-', 1);
            auto first = CtlContext::ParseId(item.substr(0, dash));
            auto last = dash == std::string::npos ? first : CtlContext::ParseId(item.substr(dash + 1));
            // One bad item refuses the whole list, as does a range that runs backwards, such as
            // "9-7".
            if (!first || !last || *first > *last) return std::nullopt;
            for (int id = *first; id <= *last; ++id) ids.insert(static_cast<uint8_t>(id));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return std::vector<uint8_t>(ids.begin(), ids.end());
}

std::vector<uint8_t> Scan(CtlContext& ctx) {
    ctx.output.Note(Format(CtlTexts::kCheckScanning, ctx.options.firstId, ctx.options.lastId, ctx.bus.Rate()));
    // A set again, so a servo reported twice is checked once and the checks run in ID order.
    std::set<uint8_t> found;
    QuickScan::Line line = ctx.bus.ScanLine();
    QuickScan::ScanRate(line, ctx.bus.Rate(), QuickScan::Range{ctx.options.firstId, ctx.options.lastId, {}},
                        [&found](const QuickScan::Found& servo) { found.insert(servo.id); });
    return std::vector<uint8_t>(found.begin(), found.end());
}

void Show(CtlOutput& output, const ServoCheckReport& report) {
    if (output.Json()) {
        // The report's JSON line is parsed back into an object because Result takes JSON as an
        // object, not as text.
        output.Result({}, json::parse(CheckReport::JsonLine(report)));
        return;
    }
    output.Result(report.Line(), {});
    for (const CheckStep& step : report.steps)
        output.Result(Format(CtlTexts::kStepLine, step.NameText(), step.ResultText(), step.text.c_str()), {});
}

}  // namespace

int Run(CtlContext& ctx, const std::vector<std::string>& args) {
    auto ids = ParseIds(args);
    if (!ids) {
        std::string words;
        for (const std::string& arg : args) words += (words.empty() ? "" : " ") + arg;
        return ctx.output.Error(kExitUsage, Format(CtlTexts::kNotIds, words.c_str()));
    }
    // A scan may find nothing as well, so the list is tested once more below before any check
    // starts.
    if (ids->empty()) *ids = Scan(ctx);
    if (ids->empty()) return ctx.output.Error(kExitNoAnswer, Format(CtlTexts::kNoServo, ctx.bus.Rate()));

    CServoCheck check(ctx.requests, {ctx.options.move});
    std::vector<ServoCheckReport> reports;
    for (uint8_t id : *ids) {
        // Each report is shown as soon as its servo is done and also kept, for the count, the
        // summary and the JUnit file.
        reports.push_back(check.Check(id));
        Show(ctx.output, reports.back());
    }
    size_t passed = 0;
    for (const ServoCheckReport& report : reports) passed += report.Passed();
    if (ctx.output.Json())
        ctx.output.Result({}, json{{"checked", reports.size()}, {"passed", passed}});
    else
        ctx.output.Note(CheckReport::Summary(reports));
    if (!ctx.options.junit.empty()) {
        std::string why;
        // A report file that cannot be written fails the command even when every servo passed, so
        // a script does not go on without the file it asked for.
        if (!SafeFile::Write(ctx.options.junit, CheckReport::JUnit(reports), &why))
            return ctx.output.Error(kExitUsage, Format(CtlTexts::kJUnitFailed, ctx.options.junit.c_str(), why.c_str()));
        ctx.output.Note(Format(CtlTexts::kJUnitWritten, ctx.options.junit.c_str()));
    }
    return passed == reports.size() ? kExitOk : kExitVerify;
}

}  // namespace CtlCheck
