// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// Limits a user sets for the servos' health; none: not watched. The servo's own limits (its
// registers) raise its alarm bits anyway.
struct HealthLimits {
    std::optional<int> highestTemperature;  // degrees Celsius
    std::optional<int> lowestVoltage;       // units of 0.1 V
    std::optional<int> highestVoltage;      // units of 0.1 V
};

// A condition a servo reached, said once: an alarm bit in its answer, or a value beyond a limit
// the user set.
struct HealthAlert {
    enum class Kind : uint8_t { kAlarmBit, kTemperatureHigh, kVoltageLow, kVoltageHigh };
    uint8_t id = 0;
    Kind kind = Kind::kAlarmBit;
    uint8_t bit = 0;  // kAlarmBit: the bit's mask
    int value = 0;    // the temperature (°C) or voltage (0.1 V) read
    int limit = 0;
    std::chrono::system_clock::time_point when{};
    std::string text;  // one line for the user
};
