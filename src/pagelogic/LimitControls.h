// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the Limit page's controls hold (slider positions and the two alarm masks), how a limits
// reply sets them, the default values, and the six WRITE packets of apply.
struct LimitControls {
    int minAngle = 0;            // CW Angle Limit
    int maxAngle = 0;            // CCW Angle Limit
    int temperatureSlider = 0;   // 100 − Temperature Limit
    int minVoltageSlider = 190;  // 250 − Low Voltage Limit
    int maxVoltageSlider = 190;  // 250 − High Voltage Limit
    int torqueSlider = 0;        // 1023 − Max Torque
    uint8_t ledMask = 0;         // Alarm LED
    uint8_t shutdownMask = 0;    // Alarm Shutdown

    // Puts the default values on every control but the hidden temperature slider: angles 0..1023,
    // 6.5 V to 13.0 V, torque 1023, both masks 0x24 (overload, overheating).
    void PutDefaults();

    // The apply packets, in sending order.
    enum class ApplyStep {
        kAngleLimits,
        kTemperatureLimit,
        kVoltageLimits,
        kMaxTorque,
        kAlarmLed,
        kAlarmShutdown
    };
    static constexpr ApplyStep kApplyOrder[] = {
        ApplyStep::kAngleLimits, ApplyStep::kTemperatureLimit, ApplyStep::kVoltageLimits,
        ApplyStep::kMaxTorque,   ApplyStep::kAlarmLed,         ApplyStep::kAlarmShutdown};
    // The WRITE parameters of one step, address first, from the controls as they are now. A slider
    // position outside its range counts as the nearer end; bit 7 of a mask is written as 0.
    std::vector<uint8_t> ApplyParameters(ApplyStep step) const;
};

// A limits reply (READ 6, 13 bytes: registers 6..18 in P0..P12) as the page shows it: the
// controls, and the value texts with the values as received.
struct LimitReading {
    LimitControls controls;
    std::string minAngleText;
    std::string maxAngleText;
    std::string lowVoltageText;
    std::string highVoltageText;
    std::string torqueText;

    static LimitReading FromReply(std::span<const uint8_t, 13> parameters);
    // The controls with the texts of what they hold (the default values put on them).
    static LimitReading FromControls(const LimitControls& controls);
};
