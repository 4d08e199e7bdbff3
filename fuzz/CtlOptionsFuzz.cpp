// SPDX-License-Identifier: GPL-3.0-or-later
// vornakctl's command line: the input split at NUL bytes into arguments. What Parse accepts is
// within range (a line speed, an ID range, a time-out, servos the simulator can build) and never
// both a port and the simulation; what it refuses has one line saying why. A command word that
// has a help page is one the program knows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ControlTable.h"
#include "CtlHelp.h"
#include "CtlOptions.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string error;
    const auto options = CtlOptions::Parse(arguments, &error);
    if (!options) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(options->help || options->version || !options->words.empty());
    FUZZ_CHECK(!(options->simulate && !options->port.empty()));
    FUZZ_CHECK(options->rate >= 1200 && options->rate <= 4000000);
    for (uint32_t rate : options->rates) FUZZ_CHECK(rate >= 1200 && rate <= 4000000);
    FUZZ_CHECK(options->firstId >= 0 && options->firstId <= options->lastId && options->lastId <= 253);
    FUZZ_CHECK(!options->timeoutMs || (*options->timeoutMs >= 1 && *options->timeoutMs <= 60000));
    for (const SimServoConfig& servo : options->simServos)
        FUZZ_CHECK(servo.id <= 253 && ControlTable::BaudToCode(servo.baud) != 0);
    if (!options->words.empty())
        if (const CtlHelp::Topic* topic = CtlHelp::Find(options->words[0])) FUZZ_CHECK(topic->name == options->words[0]);
    return 0;
}
