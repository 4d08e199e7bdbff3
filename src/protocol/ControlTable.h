// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The servo's control table: register addresses, baud codes, error bits and the sign-magnitude
// encoding of speeds and loads. Multi-byte registers are 16-bit, low byte at the lower address.
namespace ControlTable {

enum Address : uint8_t {
    kModelNumber = 0,  // 2 bytes; only the byte at address 1 (model code) is used
    kModelCode = 1,
    kFirmwareVersion = 2,
    kId = 3,
    kBaudRate = 4,
    kReturnDelayTime = 5,  // units of 2 us
    kCwAngleLimit = 6,     // 2 bytes
    kCcwAngleLimit = 8,    // 2 bytes; both limits 0 = motor mode
    kTemperatureLimit = 11,
    kLowVoltageLimit = 12,   // 0.1 V
    kHighVoltageLimit = 13,  // 0.1 V
    kMaxTorque = 14,         // 2 bytes
    kStatusReturnLevel = 16,
    kAlarmLed = 17,
    kAlarmShutdown = 18,
    kTorqueEnable = 24,
    kLed = 25,
    kCcwComplianceMargin = 26,
    kCwComplianceMargin = 27,
    kCwComplianceSlope = 28,
    kCcwComplianceSlope = 29,
    kGoalPosition = 30,  // 2 bytes, 0..1023, 512 = middle
    kMovingSpeed = 32,   // 2 bytes, sign-magnitude
    kAcceleration = 34,
    kDeceleration = 35,
    kPresentPosition = 36,     // 2 bytes
    kPresentSpeed = 38,        // 2 bytes, sign-magnitude
    kPresentLoad = 40,         // 2 bytes, sign-magnitude
    kPresentVoltage = 42,      // 0.1 V
    kPresentTemperature = 43,  // degrees Celsius
};

// One Moving Speed unit turns the output this many position units a second (0.111 rpm, 1024
// units for 300 degrees); Moving Speed 0 means full speed, 1023 units.
constexpr double kPositionsPerSecondPerSpeed = 2.27;

// Status Return Level values.
enum ReturnLevel : uint8_t { kReturnNone = 0, kReturnRead = 1, kReturnAll = 2 };

// Baud codes and the line speeds they stand for.
struct BaudCode {
    uint8_t code;
    uint32_t baud;
};
constexpr std::array<BaudCode, 6> kBaudCodes{{
    {1, 1000000}, {3, 500000}, {7, 250000}, {16, 115200}, {34, 57600}, {103, 19200}}};
// The code for a line speed; 0 for a speed without a code.
uint8_t BaudToCode(uint32_t baud);
// The line speed of a code, none for an unknown code.
std::optional<uint32_t> CodeToBaud(uint8_t code);
// Where a factory reset (RESET) puts a servo: ID 1 at 1000000 baud.
constexpr uint8_t kFactoryId = 1;
constexpr uint8_t kFactoryBaudCode = 1;

// One bit of the error byte of a status packet, and of the Alarm LED and Alarm Shutdown masks.
struct ErrorBit {
    uint8_t mask;
    const char* lampLabel;   // Control page lamp
    const char* limitLabel;  // Limit page check box
    const char* english;     // accessible name
};
// From bit 6 down to bit 0; bit 7 is not used.
constexpr std::array<ErrorBit, 7> kErrorBits{{
    {0x40, "指令错误", "指令错误", "Instruction error"},
    {0x20, "过载", "过载", "Overload"},
    {0x10, "校验和错误", "校验和错误", "Checksum error"},
    {0x08, "指令超范围", "指令超范围", "Instruction out of range"},
    {0x04, "过热", "过热", "Overheating"},
    {0x02, "角度超范围", "角度超范围", "Angle out of range"},
    {0x01, "输入电压超范围", "电压超范围", "Input voltage out of range"},
}};
constexpr uint8_t kErrInstruction = 0x40;
constexpr uint8_t kErrOverload = 0x20;
constexpr uint8_t kErrChecksum = 0x10;
constexpr uint8_t kErrRange = 0x08;
constexpr uint8_t kErrOverheating = 0x04;
constexpr uint8_t kErrAngle = 0x02;
constexpr uint8_t kErrVoltage = 0x01;
// The bits that say a request was refused (not understood, garbled, a value out of range). The
// others describe the servo's condition (voltage, angle, heat, load): a servo with a standing
// alarm sets them in every answer, and still carries out what it was asked.
constexpr uint8_t kRefusalBits = kErrInstruction | kErrChecksum | kErrRange;
// The bits set in an error byte or an alarm mask by their English names, ", " between them,
// "bit 7" for the unused bit; empty when none is set.
std::string ErrorNames(uint8_t bits);
// The same as the user reads them: in the GUI's language (the Control page's lamp captions in
// Chinese, UserText::Pick); English in vornakctl and files.
std::string ErrorNamesShown(uint8_t bits);

// The time bytes take on the line at rate (10 bit-times each); none at rate 0.
std::chrono::microseconds LineTime(uint32_t rate, size_t bytes);
// The longest a servo waits before it answers (Return Delay Time 255, 2 us each).
constexpr std::chrono::microseconds kLongestReturnDelay{2 * 255};
// How long a request and its answer occupy the line at most: both on the line, the longest
// return delay and a margin. The next request may follow then. Only the line's timing needs the
// window: an answer that reaches us late (a USB adapter's latency) still comes, for its own ID.
std::chrono::microseconds AnswerWindow(uint32_t rate, size_t requestBytes, size_t replyBytes);

// A 16-bit register value from its two bytes, low byte first.
constexpr uint16_t Word(uint8_t low, uint8_t high) {
    return static_cast<uint16_t>(low | (high << 8));
}
constexpr uint8_t Low(int value) { return static_cast<uint8_t>(value & 0xFF); }
constexpr uint8_t High(int value) { return static_cast<uint8_t>((value >> 8) & 0xFF); }

// Sign-magnitude: bits 0..9 the magnitude, bit 10 the direction.
constexpr uint16_t kDirectionBit = 0x0400;
constexpr uint16_t kMagnitudeMask = 0x03FF;
struct SignMagnitude {
    int magnitude;  // 0..1023
    bool negative;  // bit 10 set; "-0" when the magnitude is 0
};
constexpr SignMagnitude DecodeSignMagnitude(uint16_t raw) {
    return {raw & kMagnitudeMask, (raw & kDirectionBit) != 0};
}
// A speed or load as the pages show it: a set direction bit reads as the negative magnitude
// (negative with value 0 for "-0"); otherwise the whole word is the value.
struct SignedValue {
    int value;
    bool negative;
};
constexpr SignedValue DecodeSigned(uint16_t raw) {
    const SignMagnitude decoded = DecodeSignMagnitude(raw);
    if (decoded.negative) return {-decoded.magnitude, true};
    return {raw, false};
}
// A signed value to its register form; the magnitude is clamped to 1023.
constexpr uint16_t EncodeSignMagnitude(int value) {
    int magnitude = value < 0 ? -value : value;
    if (magnitude > kMagnitudeMask) magnitude = kMagnitudeMask;
    return static_cast<uint16_t>(magnitude | (value < 0 ? kDirectionBit : 0));
}

}  // namespace ControlTable
