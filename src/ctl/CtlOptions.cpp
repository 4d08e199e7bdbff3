// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlOptions.h"

#include "ControlTable.h"
#include "RegisterTable.h"
#include "SearchPacing.h"

namespace {

// Builds a CtlOptions from the arguments in one pass from left to right, taking values as "--name
// value" or "--name=value". Each word runs through a chain of names, then the motion options get
// their turn, and what is no option is collected in words in its order. The first mistake ends the
// parse with its reason in *error. Rules that involve several options are tested after the loop,
// so the order of the arguments does not matter to them.
std::optional<uint32_t> Rate(const std::string& text) {
    auto value = RegisterTable::Number(text);
    if (!value || *value < 1200 || *value > 4000000) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

}  // namespace

std::optional<CtlOptions> CtlOptions::Parse(const std::vector<std::string>& arguments, std::string* error) {
    CtlOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        std::string name = word, value;
        bool hasValue = false;
        if (word.rfind("--", 0) == 0) {
            // Only the first '=' splits, so a value may hold more of them: "--map=1=7,2=8" gives
            // the name "--map" and the value "1=7,2=8".
            if (auto eq = word.find('='); eq != std::string::npos) {
                name = word.substr(0, eq);
                value = word.substr(eq + 1);
                hasValue = true;
            }
        }
        // Called only by options that need a value. It uses the part after '=' if there was one,
        // else the next argument, and advances i so that the loop does not read that argument
        // again as a word.
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= arguments.size()) {
                *error = name + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--json") {
            options.json = true;
        } else if (name == "--simulate") {
            options.simulate = true;
        } else if (name == "--paced") {
            options.paced = true;
        } else if (name == "--move") {
            options.move = true;
        } else if (name == "--recover") {
            options.recover = true;
        } else if (name == "--yes") {
            options.yes = true;
        } else if (name == "--junit") {
            if (!takeValue()) return std::nullopt;
            options.junit = value;
        } else if (name == "--port") {
            if (!takeValue()) return std::nullopt;
            // The comma sets the message and then yields nullopt; the other refusals below have
            // the same form.
            if (value.empty()) return *error = "--port: a port name or path expected", std::nullopt;
            options.port = value;
        } else if (name == "--rate") {
            if (!takeValue()) return std::nullopt;
            auto rate = Rate(value);
            if (!rate) return *error = "--rate: not a line speed: " + value, std::nullopt;
            options.rate = *rate;
        } else if (name == "--timeout") {
            if (!takeValue()) return std::nullopt;
            auto ms = RegisterTable::Number(value);
            // The range is tested before the cast, so the number is known to fit an int.
            if (!ms || *ms < 1 || *ms > 60000)
                return *error = "--timeout: milliseconds 1..60000 expected: " + value, std::nullopt;
            options.timeoutMs = static_cast<int>(*ms);
        } else if (name == "--rates") {
            if (!takeValue()) return std::nullopt;
            // A later --rates replaces the list of an earlier one instead of adding to it.
            options.rates.clear();
            if (value == "all") {
                for (int rate : SearchPacing::kRates) options.rates.push_back(static_cast<uint32_t>(rate));
                // Goes on with the next argument, past the list parsing below.
                continue;
            }
            size_t start = 0;
            for (;;) {
                const size_t comma = value.find(',', start);
                // At the last item comma is npos and substr takes the rest: "9600,115200" gives
                // "9600" from 0, then "115200" from 5.
                const std::string item = value.substr(start, comma - start);
                auto rate = Rate(item);
                if (!rate) return *error = "--rates: not a line speed: " + item, std::nullopt;
                options.rates.push_back(*rate);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (name == "--ids") {
            if (!takeValue()) return std::nullopt;
            // The search starts at 1 so that a leading minus sign is not taken for the range's
            // dash. "1-20" splits at 1 into 1 and 20; "7" has no dash and means 7 to 7.
            const size_t dash = value.find('-', 1);
            auto first = RegisterTable::Number(value.substr(0, dash));
            auto last = dash == std::string::npos ? first : RegisterTable::Number(value.substr(dash + 1));
            // Together the three comparisons bound both ends: first is at least 0 and at most
            // last, and last is at most 253.
            if (!first || !last || *first < 0 || *last > 253 || *first > *last)
                return *error = "--ids: a range A-B within 0-253 expected: " + value, std::nullopt;
            options.firstId = static_cast<int>(*first);
            options.lastId = static_cast<int>(*last);
        } else if (const auto parsed = options.motion.Parse(name, takeValue, value, error);
                   parsed != CtlMotionOptions::Parsed::NotMine) {
            if (parsed == CtlMotionOptions::Parsed::Refused) return std::nullopt;
        } else if (name == "--sim-servo") {
            if (!takeValue()) return std::nullopt;
            std::string why;
            auto servo = SimServoConfig::Parse(value, &why);
            if (!servo) return *error = "--sim-servo: " + why, std::nullopt;
            options.simServos.push_back(*servo);
            // Naming a simulated servo implies --simulate, so the test against --port after the
            // loop covers this option as well.
            options.simulate = true;
        } else if (word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9')) {
            // A dash followed by a digit does not come here, so that negative numbers such as -5
            // can be arguments of a command; a lone "-" is a word too.
            return *error = "unknown option " + word, std::nullopt;
        } else {
            options.words.push_back(word);
        }
    }
    if (options.simulate && !options.port.empty())
        return *error = "--port and --simulate (or --sim-servo) exclude each other", std::nullopt;
    // --help and --version stand without a command, so they are exempt.
    if (!options.help && !options.version && options.words.empty())
        return *error = "no command (try vornakctl --help)", std::nullopt;
    return options;
}
