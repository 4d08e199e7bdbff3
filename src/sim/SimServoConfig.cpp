// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimServoConfig.h"

#include <charconv>
#include <sstream>

#include "ControlTable.h"

namespace {

// Parse cuts the text at the first '@' and the first ':', checks ID and baud, then lets ApplyKey
// overwrite the defaults one setting at a time. The first failure ends it with a reason, and the
// partly filled config is dropped.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "12x" fails, as does empty text.
    return ec == std::errc() && ptr == end;
}

// NaN is in no range.
template <typename T>
bool ParseInRange(const std::string& text, T low, T high, T& out) {
    T value{};
    if (!ParseNumber(text, value) || !(value >= low && value <= high)) return false;
    // Written only on success, so a rejected value leaves the caller's variable as it was.
    out = value;
    return true;
}

// One key=value pair into the settings; false for an unknown key or a bad value.
bool ApplyKey(const std::string& key, const std::string& value, SimServoConfig& config) {
    int number = 0;
    // Parsing into an int lets 300 be rejected by range before the narrowing cast. A known key
    // with a bad value falls through the chain to the final false.
    if (key == "model" && ParseInRange(value, 0, 255, number)) config.model = static_cast<uint8_t>(number);
    else if (key == "fw" && ParseInRange(value, 0, 255, number)) config.firmware = static_cast<uint8_t>(number);
    else if (key == "pos" && ParseInRange(value, 0, 1023, number)) config.position = static_cast<uint16_t>(number);
    else if (key == "volts") return ParseInRange(value, 0.0, 25.5, config.volts);
    else if (key == "temp") return ParseInRange(value, -40.0, 150.0, config.ambient);
    else if (key == "drift") return ParseInRange(value, 0.0, 1000.0, config.drift);
    else if (key == "mute") return ParseInRange(value, 0, 65535, config.muteBlock);
    else return false;
    return true;
}

}  // namespace

std::optional<SimServoConfig> SimServoConfig::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "--servo " + text + ": " + why;
        return std::nullopt;
    };
    SimServoConfig config;
    size_t at = text.find('@');
    size_t colon = text.find(':');
    // A ':' before the '@' is refused here; otherwise the length computed for the baud text below
    // would wrap.
    if (at == std::string::npos || (colon != std::string::npos && colon < at))
        return fail("expected ID@BAUD[:key=value,...]");
    int id = 0;
    if (!ParseInRange(text.substr(0, at), 0, 253, id)) return fail("ID must be 0..253");
    config.id = static_cast<uint8_t>(id);
    // In "7@115200:fw=23" the '@' is at 1 and the ':' at 8, giving 6 characters.
    std::string baud = text.substr(at + 1, colon == std::string::npos ? std::string::npos : colon - at - 1);
    if (!ParseNumber(baud, config.baud) || ControlTable::BaudToCode(config.baud) == 0)
        return fail("BAUD must be 1000000, 500000, 250000, 115200, 57600 or 19200");
    if (colon == std::string::npos) return config;
    // Without this check the loop below would see no pair and accept the bare ':'.
    if (colon + 1 == text.size()) return fail("settings expected after ':'");

    std::istringstream keys(text.substr(colon + 1));
    std::string pair;
    // Settings apply in the order written, so a repeated key keeps its last value.
    while (std::getline(keys, pair, ',')) {
        size_t eq = pair.find('=');
        if (eq == std::string::npos || !ApplyKey(pair.substr(0, eq), pair.substr(eq + 1), config))
            return fail("bad setting \"" + pair + "\" (keys: model, fw, pos, volts, temp, drift, mute)");
    }
    return config;
}
