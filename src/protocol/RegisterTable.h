// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ControlTable.h"

// The control table as rows: one row per register with its snake_case name, width,
// memory, access, the values a write may set, and how its value reads as text. The addresses come
// from ControlTable; this is the one list by name, shared by vornakctl, the packet monitor and the
// register-table window.
//
// EEPROM holds the settings a servo keeps over a power cycle (addresses 0..18), RAM the drive and
// the live state (24..43). Address 10 and 19..23 are not registers. Values of 2-byte registers are
// the 16-bit word, low byte first.
namespace RegisterTable {

enum class Memory : uint8_t { Eeprom, Ram };
enum class Access : uint8_t { ReadOnly, ReadWrite };

// How a value reads as text (Text below).
enum class Decode : uint8_t {
    Plain,          // the number: positions, limits, torque, compliance, acceleration
    Model,          // model number word: the model's name from the code in its high byte
    Firmware,       // "2.3": (v mod 100) div 10 and mod 10, as the Version page
    Baud,           // the line speed of a baud code
    ReturnDelay,    // units of 2 us
    Volts,          // units of 0.1 V, "%.1f V" as the Control page
    Celsius,        // degrees Celsius
    SignMagnitude,  // speed or load: bit 10 the direction, shown negative ("-0" for -0)
    ErrorMask,      // alarm masks: the error bits' names
    ReturnLevel,    // 0, 1, 2 with the Control page's list texts
    OnOff,          // 0 off, 1 on
};

struct Register {
    uint8_t address;
    std::string_view name;
    uint8_t size;  // 1 or 2 bytes
    Memory memory;
    Access access;
    int min;  // the raw values a write may set (read-only registers: the values it can hold)
    int max;
    Decode decode;
};

namespace detail {
using enum Memory;
using enum Access;
using namespace ControlTable;

inline constexpr std::array kRegisters{
    Register{kModelNumber, "model_number", 2, Eeprom, ReadOnly, 0, 0xFFFF, Decode::Model},
    Register{kFirmwareVersion, "firmware_version", 1, Eeprom, ReadOnly, 0, 255, Decode::Firmware},
    Register{kId, "id", 1, Eeprom, ReadWrite, 0, 253, Decode::Plain},
    Register{kBaudRate, "baud_rate", 1, Eeprom, ReadWrite, 1, 103, Decode::Baud},
    Register{kReturnDelayTime, "return_delay_time", 1, Eeprom, ReadWrite, 0, 255, Decode::ReturnDelay},
    Register{kCwAngleLimit, "cw_angle_limit", 2, Eeprom, ReadWrite, 0, 1023, Decode::Plain},
    Register{kCcwAngleLimit, "ccw_angle_limit", 2, Eeprom, ReadWrite, 0, 1023, Decode::Plain},
    Register{kTemperatureLimit, "temperature_limit", 1, Eeprom, ReadWrite, 0, 150, Decode::Celsius},
    Register{kLowVoltageLimit, "low_voltage_limit", 1, Eeprom, ReadWrite, 0, 255, Decode::Volts},
    Register{kHighVoltageLimit, "high_voltage_limit", 1, Eeprom, ReadWrite, 0, 255, Decode::Volts},
    Register{kMaxTorque, "max_torque", 2, Eeprom, ReadWrite, 0, 1023, Decode::Plain},
    Register{kStatusReturnLevel, "status_return_level", 1, Eeprom, ReadWrite, 0, 2, Decode::ReturnLevel},
    Register{kAlarmLed, "alarm_led", 1, Eeprom, ReadWrite, 0, 127, Decode::ErrorMask},
    Register{kAlarmShutdown, "alarm_shutdown", 1, Eeprom, ReadWrite, 0, 127, Decode::ErrorMask},
    Register{kTorqueEnable, "torque_enable", 1, Ram, ReadWrite, 0, 1, Decode::OnOff},
    Register{kLed, "led", 1, Ram, ReadWrite, 0, 1, Decode::OnOff},
    Register{kCcwComplianceMargin, "ccw_compliance_margin", 1, Ram, ReadWrite, 0, 255, Decode::Plain},
    Register{kCwComplianceMargin, "cw_compliance_margin", 1, Ram, ReadWrite, 0, 255, Decode::Plain},
    Register{kCwComplianceSlope, "cw_compliance_slope", 1, Ram, ReadWrite, 0, 255, Decode::Plain},
    Register{kCcwComplianceSlope, "ccw_compliance_slope", 1, Ram, ReadWrite, 0, 255, Decode::Plain},
    Register{kGoalPosition, "goal_position", 2, Ram, ReadWrite, 0, 1023, Decode::Plain},
    Register{kMovingSpeed, "moving_speed", 2, Ram, ReadWrite, 0, kDirectionBit | kMagnitudeMask,
             Decode::SignMagnitude},
    Register{kAcceleration, "acceleration", 1, Ram, ReadWrite, 0, 255, Decode::Plain},
    Register{kDeceleration, "deceleration", 1, Ram, ReadWrite, 0, 255, Decode::Plain},
    Register{kPresentPosition, "present_position", 2, Ram, ReadOnly, 0, 1023, Decode::Plain},
    Register{kPresentSpeed, "present_speed", 2, Ram, ReadOnly, 0, 0xFFFF, Decode::SignMagnitude},
    Register{kPresentLoad, "present_load", 2, Ram, ReadOnly, 0, 0xFFFF, Decode::SignMagnitude},
    Register{kPresentVoltage, "present_voltage", 1, Ram, ReadOnly, 0, 255, Decode::Volts},
    Register{kPresentTemperature, "present_temperature", 1, Ram, ReadOnly, 0, 255, Decode::Celsius},
};
}  // namespace detail

// Every register, by address.
inline constexpr auto& kRegisters = detail::kRegisters;

// One past the last register's last byte: a read of 0..kEnd-1 covers the whole table.
inline constexpr int kEnd = ControlTable::kPresentTemperature + 1;

// The READs of the whole table that the register table window sends beside the pages: none of
// their answers has a size (LEN = count + 2) that a page or the search takes, so that neither
// takes the other's answers (a test holds them against every window's table).
struct Read {
    int address;
    int count;
};
inline constexpr std::array<Read, 3> kTablePlan{{{0, 18}, {18, 17}, {35, 9}}};

// The register of that name; null for none.
const Register* ByName(std::string_view name);
// The register whose first byte is address; null for none (also for the high byte of a word).
const Register* ByAddress(int address);
// The register that covers address, its first or its second byte; null for a gap.
const Register* Covering(int address);

// The register's value from bytes that start at its address (size bytes, low byte first).
int ValueOf(const Register& reg, std::span<const uint8_t> bytes);
// A write of value may be sent: read-write, within min..max, and for baud_rate a code that
// stands for a line speed.
bool Writable(const Register& reg, int value);
// Why value is not one the register may hold (outside min..max; for baud_rate a code without a
// line speed), in one line; empty when it may. A value read back is checked so.
std::string RangeProblem(const Register& reg, int value);
// Why value may not be written, in one line ("max_torque: 2000 is out of range 0..1023"); empty
// when it may.
std::string Refusal(const Register& reg, int value);
// The value as text, decoded as the Control, Limit and Version pages show it.
std::string Text(const Register& reg, int value);
// A whole number as a user types it: decimal, or hexadecimal after 0x; none for anything else.
std::optional<long> Number(const std::string& text);
// A value as a user types it for reg: a number, a signed speed for sign-magnitude registers, a
// line speed for baud_rate; then checked as Refusal does. None with the reason in *why.
std::optional<int> Parse(const Register& reg, const std::string& text, std::string* why);

}  // namespace RegisterTable
