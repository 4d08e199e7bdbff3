// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegisterTable.h"

#include <cstdio>

#include "ServoVersion.h"

namespace RegisterTable {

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
    if (reg.size == 1 || bytes.size() < 2) return bytes[0];
    return ControlTable::Word(bytes[0], bytes[1]);
}

std::string Refusal(const Register& reg, int value) {
    const std::string name(reg.name);
    if (reg.access == Access::ReadOnly) return name + " is read-only";
    if (value < reg.min || value > reg.max)
        return name + ": " + std::to_string(value) + " is out of range " + std::to_string(reg.min) +
               ".." + std::to_string(reg.max);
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

}  // namespace RegisterTable
