// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the servos' health and the servo check tell users, in one place: printf formats filled by
// UserText::Format. Every other language replaces these, never the code.
namespace HealthTexts {

// A servo's state in the health table, worst last (ServoHealth::Severity).
inline constexpr const char* kSeverity[] = {"healthy", "link errors", "alarm seen before", "over a limit",
                                            "alarm now"};

// Alerts: said once per servo and condition.
inline constexpr const char* kAlertAlarm = "ID %d reports %s";
inline constexpr const char* kAlertTemperature = "ID %d: temperature %d °C, above the limit of %d °C";
inline constexpr const char* kAlertVoltageLow = "ID %d: voltage %.1f V, below the limit of %.1f V";
inline constexpr const char* kAlertVoltageHigh = "ID %d: voltage %.1f V, above the limit of %.1f V";

// The check's steps, by name, and what each found.
inline constexpr const char* kStepNames[] = {"ping", "registers", "alarm", "voltage", "temperature", "move"};
inline constexpr const char* kNoAnswer = "no answer to a ping at %u baud";
inline constexpr const char* kAnswered = "answered at %u baud";
inline constexpr const char* kRefused = "the ping was refused: error 0x%02X (%s)";
inline constexpr const char* kUnreadable = "registers %d..%d could not be read: %s";
inline constexpr const char* kAllInRange = "%d registers read, each inside its range";
inline constexpr const char* kNoAlarm = "no alarm bit";
inline constexpr const char* kAlarm = "alarm bits 0x%02X (%s)";
inline constexpr const char* kVoltageInside = "%.1f V, inside %.1f..%.1f V";
inline constexpr const char* kVoltageOutside = "%.1f V, outside its limits %.1f..%.1f V";
inline constexpr const char* kTemperatureInside = "%d °C, within its limit of %d °C";
inline constexpr const char* kTemperatureOutside = "%d °C, above its limit of %d °C";
inline constexpr const char* kNotChecked = "not checked: %s";
inline constexpr const char* kNoPing = "no answer";
inline constexpr const char* kNoRegisters = "the registers could not be read";
inline constexpr const char* kMoveSkipped = "not moved: a step before it failed";
inline constexpr const char* kMoveWheel = "not moved: wheel mode (both angle limits 0) has no position to reach";
inline constexpr const char* kMoveNoRoom = "not moved: the angle limits %d..%d leave no room for a move of %d";
inline constexpr const char* kMoved = "moved %d -> %d -> %d within %d of each goal, %.2f s and %.2f s";
inline constexpr const char* kMoveMissed = "goal %d not reached within %.2f s: at %d (allowed %d away)";
inline constexpr const char* kMoveWriteFailed = "the move could not be written: %s";
inline constexpr const char* kMoveLost = "position could not be read during the move";
inline constexpr const char* kNotRestored = "not left as it was: %s";
inline constexpr const char* kRegisterChanged = "%s reads %d, was %d";
inline constexpr const char* kNoRateChange = "the check never changes the rate";
inline constexpr const char* kSummary = "%d of %d servos passed";
inline constexpr const char* kServoPassed = "ID %d at %u baud: passed";
inline constexpr const char* kServoFailed = "ID %d at %u baud: FAILED: %s";

}  // namespace HealthTexts
