// SPDX-License-Identifier: GPL-3.0-or-later
// vornak-sim's command line: the input split at NUL bytes into arguments, and whole as one servo
// setting. Whatever is accepted must be a bus that can run: every setting within its range, and
// the servos built from it run a while (moving, warming, reading their supply) without fault.

#include <chrono>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CSimOptions.h"
#include "CSimServo.h"
#include "ControlTable.h"
#include "FuzzCheck.h"

namespace {

template <typename T>
bool Within(T value, T low, T high) {
    return value >= low && value <= high;  // false for NaN
}

void CheckRuns(const SimServoConfig& config, uint64_t seed) {
    FUZZ_CHECK(config.id <= 253 && ControlTable::BaudToCode(config.baud) != 0);
    FUZZ_CHECK(config.position <= 1023);
    FUZZ_CHECK(Within(config.volts, 0.0, 25.5) && Within(config.ambient, -40.0, 150.0));
    FUZZ_CHECK(Within(config.drift, 0.0, 1000.0) && Within(config.muteBlock, 0, 65535));
    FUZZ_CHECK(Within(config.eepromBusyMs, 0, 1000) && config.returnLevel <= 2);
    CSimServo servo(config, seed);
    servo.Advance(std::chrono::milliseconds(200));
    (void)servo.Conditions();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto servo = SimServoConfig::Parse(text, &error)) CheckRuns(*servo, 1);

    std::vector<std::string> arguments;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const auto options = CSimOptions::Parse(arguments, &error);
    if (!options) return 0;
    FUZZ_CHECK(!options->com || *options->com >= 1);
    FUZZ_CHECK(Within<int64_t>(options->latency.count(), 0, 255));
    for (size_t i = 0; i < options->servos.size() && i < 4; ++i) CheckRuns(options->servos[i], options->seed);
    return 0;
}
