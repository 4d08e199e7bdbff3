// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterTable.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ServoVersion.h"

namespace RegisterTable {

namespace {
// Looks registers up in kRegisters, checks values against their rows, and converts between raw
// values and text. Text decodes a raw value by the register's Decode. Parse goes the other way:
// Number reads the digits, a signed speed or a line speed is turned into its raw form, and Refusal
// then judges that raw value, so typed input meets the same rules as Writable. The lookups return
// pointers into the constant table, which stay valid for the whole run.
constexpr long kHuge = 1000000000;  // beyond every register, and within int
}  // namespace

const Register* ByName(std::string_view name) {
    for (const Register& reg : kRegisters)
        if (reg.name == name) return &reg;
    return nullptr;
}

const Register* ByAddress(int address) {
    for (const Register& reg : kRegisters)
        if (reg.address == address) return &reg;
    return nullptr;
}

const Register* Covering(int address) {
    for (const Register& reg : kRegisters)
        if (address >= reg.address && address < reg.address + reg.size) return &reg;
    return nullptr;
}

int ValueOf(const Register& reg, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return 0;
    // A word register given a single byte yields just that byte, as if the high byte were 0.
    if (reg.size == 1 || bytes.size() < 2) return bytes[0];
    return ControlTable::Word(bytes[0], bytes[1]);
}

std::string Refusal(const Register& reg, int value) {
    if (reg.access == Access::ReadOnly) return std::string(reg.name) + " is read-only";
    return RangeProblem(reg, value);
}

std::string RangeProblem(const Register& reg, int value) {
    const std::string name(reg.name);
    if (value < reg.min || value > reg.max)
        return name + ": " + std::to_string(value) + " is out of range " + std::to_string(reg.min) +
               ".." + std::to_string(reg.max);
    // Needed after the range check because the codes have gaps: 2 lies within 1..103 but has no
    // line speed. The check above also keeps the cast to one byte from changing the value.
    if (reg.decode == Decode::Baud && !ControlTable::CodeToBaud(static_cast<uint8_t>(value)))
        return name + ": " + std::to_string(value) + " is not a baud code (1, 3, 7, 16, 34, 103)";
    return {};
}

bool Writable(const Register& reg, int value) { return Refusal(reg, value).empty(); }

namespace {

std::string Mask(int value) {
    return value == 0 ? "none" : ControlTable::ErrorNames(static_cast<uint8_t>(value));
}

}  // namespace

std::string Text(const Register& reg, int value) {
    char text[48];
    switch (reg.decode) {
        case Decode::Plain:
            return std::to_string(value);
        case Decode::Model: {
            // The model code is the word's high byte, the one at address 1; the low byte is
            // ignored.
            const auto code = ControlTable::High(value);
            const std::string name = ServoVersion::ModelName(code);
            return (name.empty() ? "unknown model" : name) + " (code " + std::to_string(code) + ")";
        }
        case Decode::Firmware:
            return ServoVersion::Number(static_cast<uint8_t>(value));
        case Decode::Baud:
            if (auto baud = ControlTable::CodeToBaud(static_cast<uint8_t>(value)))
                return std::to_string(*baud) + " baud";
            return "code " + std::to_string(value) + " (no line speed)";
        case Decode::ReturnDelay:
            return std::to_string(2 * value) + " us";
        case Decode::Volts:
            std::snprintf(text, sizeof text, "%.1f V", value / 10.0f);
            return text;
        case Decode::Celsius:
            return std::to_string(value) + " deg";
        case Decode::SignMagnitude: {
            const ControlTable::SignedValue signedValue =
                ControlTable::DecodeSigned(static_cast<uint16_t>(value));
            // The sign is written by hand because an int cannot hold -0: raw 0x0464 reads "-100",
            // and 0x0400 reads "-0".
            return signedValue.negative ? "-" + std::to_string(-signedValue.value)
                                        : std::to_string(signedValue.value);
        }
        case Decode::ErrorMask:
            return Mask(value);
        case Decode::ReturnLevel:
            switch (value) {
                case ControlTable::kReturnNone: return "0-No return";
                case ControlTable::kReturnRead: return "1-Read return";
                case ControlTable::kReturnAll: return "2-All return";
                default: return std::to_string(value);
            }
        case Decode::OnOff:
            return value == 0 ? "off" : value == 1 ? "on" : std::to_string(value);
    }
    return std::to_string(value);
}

std::optional<long> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Decimal, or hexadecimal after 0x: a leading zero does not make "010" octal.
    const char* digits = text.c_str() + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    // The base is chosen here rather than by strtol's base 0, which would read "010" as 8.
    const int base = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') ? 16 : 10;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    // errno catches overflow, and *end catches trailing characters as well as text without digits,
    // such as "-" or "0x". strtol skips leading blanks, so they are refused separately.
    if (errno != 0 || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    return value;
}

// Every path writes *why, so it must not be null; it ends up empty when a value is returned.
std::optional<int> Parse(const Register& reg, const std::string& text, std::string* why) {
    auto number = Number(text);
    if (!number) {
        *why = std::string(reg.name) + ": not a number: " + text;
        return std::nullopt;
    }
    long value = *number;
    // Checked while still a long, since the casts to int below could otherwise turn a huge number
    // into one that passes the range check.
    if (value < -kHuge || value > kHuge) {
        *why = std::string(reg.name) + ": " + text + " is out of range " + std::to_string(reg.min) + ".." +
               std::to_string(reg.max);
        return std::nullopt;
    }
    // For moving_speed, -100 becomes 1124 (direction bit 1024 plus 100). Below -1023 the number
    // stays negative and Refusal rejects it, where EncodeSignMagnitude would clamp it. Positive
    // numbers are taken as the raw word, so 1124 means the same as -100.
    if (reg.decode == Decode::SignMagnitude && value < 0 && value >= -ControlTable::kMagnitudeMask)
        value = ControlTable::EncodeSignMagnitude(static_cast<int>(value));
    // Numbers up to 255 are taken as codes, larger ones as line speeds: 34 stays 34, and 57600
    // becomes 34 too.
    if (reg.decode == Decode::Baud && value > 255) {
        const uint8_t code = ControlTable::BaudToCode(static_cast<uint32_t>(value));
        if (code == 0) {
            *why = std::string(reg.name) + ": no baud code for " + text + " baud";
            return std::nullopt;
        }
        value = code;
    }
    *why = Refusal(reg, static_cast<int>(value));
    if (!why->empty()) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace RegisterTable
