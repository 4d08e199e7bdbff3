// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimServoConfig.h"

#include <charconv>
#include <sstream>

#include "ControlTable.h"
#include "SimTable.h"

namespace {

// Reads a servo's description, ID@BAUD with optional settings, into a SimServoConfig. Parse checks
// ID and rate itself, then cuts the rest at commas and gives each pair to ApplyPair, which finds
// the key in kKeys and calls its apply function. An empty string from ApplyPair means success, any
// other is the reason for the refusal. Pairs are applied from left to right, so a repeated key
// overwrites the earlier value, except "set", which adds to a list.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// from_chars takes no "0x" prefix, so the caller has to cut it off. It does accept a minus sign,
// which is why SetBits still checks for negative values.
bool ParseHex(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && ptr == end && !text.empty();
}

// NaN is in no range.
template <typename T>
bool ParseInRange(const std::string& text, T low, T high, T& out) {
    // T is deduced from low, high and out together, so a double setting needs double limits: 0.0,
    // not 0.
    T value{};
    if (!ParseNumber(text, value) || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

// Reads into an int and checks the range before the cast, so 300 for an 8-bit field is refused
// instead of wrapping to 44. The limits given must fit the field's type.
template <typename Field>
bool SetInt(const std::string& text, int low, int high, Field& field) {
    int value = 0;
    if (!ParseInRange(text, low, high, value)) return false;
    field = static_cast<Field>(value);
    return true;
}

// Decimal, or hexadecimal after "0x".
bool SetBits(const std::string& text, uint8_t& field) {
    int value = 0;
    // A bare "0x" counts as decimal and is refused there, because parsing stops at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!(hex ? ParseHex(text.substr(2), value) : ParseNumber(text, value))) return false;
    if (value < 0 || value > 255) return false;
    field = static_cast<uint8_t>(value);
    return true;
}

bool SetFlag(const std::string& text, bool& field) {
    if (text != "0" && text != "1") return false;
    field = text == "1";
    return true;
}

// ADDR:VALUE, each decimal or 0x hexadecimal, the address within the simulated table.
bool AddPreset(const std::string& text, SimServoConfig& config) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    uint8_t address = 0, value = 0;
    // SetBits lets through up to 255, so the table size is a second limit. "17:0x80" becomes the
    // pair (17, 128).
    if (!SetBits(text.substr(0, colon), address) || address >= SimTable::kSize) return false;
    if (!SetBits(text.substr(colon + 1), value)) return false;
    config.presets.emplace_back(address, value);
    return true;
}

struct Key {
    const char* name;
    const char* values;  // what the value may be, for the message
    // A plain function pointer, so the lambdas in kKeys cannot capture anything. A false result
    // may leave the setting changed, which does no harm as Parse then drops the whole
    // configuration.
    bool (*apply)(const std::string& value, SimServoConfig& config);
    // Why a value is refused, where the values alone do not say it (a file that cannot be read).
    std::string (*reason)(const std::string& value) = nullptr;
};

using Config = SimServoConfig;

// The range in the text is separate from the one the function checks, so change both together; the
// 49 of "set" likewise follows SimTable::kSize by hand.
const Key kKeys[] = {
    {"model", "0..255", [](const std::string& v, Config& c) { return SetInt(v, 0, 255, c.model); }},
    {"fw", "0..255", [](const std::string& v, Config& c) { return SetInt(v, 0, 255, c.firmware); }},
    {"pos", "0..1023",
     [](const std::string& v, Config& c) { return SetInt(v, 0, 1023, c.position); }},
    {"volts", "0..25.5",
     [](const std::string& v, Config& c) { return ParseInRange(v, 0.0, 25.5, c.volts); }},
    {"temp", "-40..150",
     [](const std::string& v, Config& c) { return ParseInRange(v, -40.0, 150.0, c.ambient); }},
    {"drift", "0..1000",
     [](const std::string& v, Config& c) { return ParseInRange(v, 0.0, 1000.0, c.drift); }},
    {"mute", "0..65535",
     [](const std::string& v, Config& c) { return SetInt(v, 0, 65535, c.muteBlock); }},
    {"idanswer", "old or new",
     [](const std::string& v, Config& c) {
         if (v != "old" && v != "new") return false;
         c.newIdAnswers = v == "new";
         return true;
     }},
    {"eeprom", "0..1000 ms",
     [](const std::string& v, Config& c) { return SetInt(v, 0, 1000, c.eepromBusyMs); }},
    {"alarm", "0..255 or 0x00..0xFF",
     [](const std::string& v, Config& c) { return SetBits(v, c.alarm); }},
    {"level", "0, 1 or 2",
     [](const std::string& v, Config& c) { return SetInt(v, 0, 2, c.returnLevel); }},
    {"broken", "0 or 1",
     [](const std::string& v, Config& c) { return SetFlag(v, c.brokenApplication); }},
    {"stuck", "0 or 1", [](const std::string& v, Config& c) { return SetFlag(v, c.stuck); }},
    {"set", "ADDR:VALUE, address 0..49, value 0..255", AddPreset},
    {"hand", "sine:A:MS, triangle:A:MS or file:PATH",
     [](const std::string& v, Config& c) {
         // The reason is not kept here: the function below parses the value again to get it, so a
         // refused file may be read twice.
         c.hand = SimHandPath::Parse(v, nullptr);
         return c.hand.has_value();
     },
     [](const std::string& v) {
         std::string why;
         SimHandPath::Parse(v, &why);
         return why;
     }},
};

std::string KeyNames() {
    std::string names;
    for (const Key& key : kKeys) names += std::string(names.empty() ? "" : ", ") + key.name;
    return names;
}

// One key=value pair into the settings; the reason when it is refused, else empty.
std::string ApplyPair(const std::string& pair, SimServoConfig& config) {
    // Splits at the first '=', so a value may hold more of them, as in "hand=file:a=b.txt".
    const size_t eq = pair.find('=');
    if (eq == std::string::npos)
        return "\"" + pair + "\" is not key=value (keys: " + KeyNames() + ")";
    const std::string name = pair.substr(0, eq);
    for (const Key& key : kKeys)
        if (name == key.name) {
            const std::string value = pair.substr(eq + 1);
            if (key.apply(value, config)) return {};
            return "bad value in \"" + pair + "\" (" + name + ": " + (key.reason ? key.reason(value) : key.values) + ")";
        }
    return "unknown setting \"" + name + "\" (keys: " + KeyNames() + ")";
}

}  // namespace

std::optional<SimServoConfig> SimServoConfig::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = text + ": " + why;
        return std::nullopt;
    };
    SimServoConfig config;
    size_t at = text.find('@');
    size_t colon = text.find(':');
    // The first colon ends the rate, so it must come after the '@'. Later ones belong to the
    // settings, as in "set=17:0x80".
    if (at == std::string::npos || (colon != std::string::npos && colon < at))
        return fail("expected ID@BAUD[:key=value,...]");
    int id = 0;
    if (!ParseInRange(text.substr(0, at), 0, 253, id)) return fail("ID must be 0..253");
    config.id = static_cast<uint8_t>(id);
    // In "7@115200:model=1" the '@' is at 1 and the colon at 8, which leaves 8 - 1 - 1 = 6
    // characters, "115200".
    std::string baud = text.substr(at + 1, colon == std::string::npos ? std::string::npos : colon - at - 1);
    // A code of 0 stands for a rate the control table cannot express.
    if (!ParseNumber(baud, config.baud) || ControlTable::BaudToCode(config.baud) == 0)
        return fail("BAUD must be 1000000, 500000, 250000, 115200, 57600 or 19200");
    if (colon == std::string::npos) return config;
    if (colon + 1 == text.size()) return fail("settings expected after ':'");

    std::istringstream keys(text.substr(colon + 1));
    std::string pair;
    // The first refused pair ends the parse and no partial configuration is returned. Two commas
    // in a row give an empty pair, which is refused for lack of a '='.
    while (std::getline(keys, pair, ','))
        if (std::string why = ApplyPair(pair, config); !why.empty()) return fail(why);
    return config;
}
