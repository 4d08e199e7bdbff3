// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitControls.h"

#include <algorithm>

#include "ControlTable.h"
#include "LimitSliders.h"

using namespace ControlTable;
using namespace LimitSliders;

namespace {

constexpr uint8_t kDefaultMask = kErrOverload | kErrOverheating;  // 0x24
constexpr uint8_t kMaskBits = 0x7F;                               // bit 7 is not used

}  // namespace

void LimitControls::PutDefaults() {
    minAngle = 0;
    maxAngle = kAngleMax;
    // The voltage sliders run backwards: 250 − 65 puts the low limit at position 185 and 250 − 130
    // the high limit at 120, so the lower voltage has the larger position.
    minVoltageSlider = VoltageSlider(65);   // 6.5 V
    maxVoltageSlider = VoltageSlider(130);  // 13.0 V
    torqueSlider = TorqueSlider(kTorqueMax);
    ledMask = kDefaultMask;
    shutdownMask = kDefaultMask;
}

// Each slider position is clamped before it is converted, so the byte casts below cannot wrap:
// temperature stays within 0..100 and voltage within 60..190.
std::vector<uint8_t> LimitControls::ApplyParameters(ApplyStep step) const {
    switch (step) {
        case ApplyStep::kAngleLimits: {
            const int cw = std::clamp(minAngle, 0, kAngleMax);
            const int ccw = std::clamp(maxAngle, 0, kAngleMax);
            return {kCwAngleLimit, Low(cw), High(cw), Low(ccw), High(ccw)};
        }
        case ApplyStep::kTemperatureLimit:
            return {kTemperatureLimit, static_cast<uint8_t>(TemperatureLimit(
                                           std::clamp(temperatureSlider, 0, kTemperatureBase)))};
        case ApplyStep::kVoltageLimits: {
            auto limit = [](int slider) {
                return static_cast<uint8_t>(
                    Voltage(std::clamp(slider, kVoltageSliderMin, kVoltageSliderMax)));
            };
            return {kLowVoltageLimit, limit(minVoltageSlider), limit(maxVoltageSlider)};
        }
        case ApplyStep::kMaxTorque: {
            const int torque = Torque(std::clamp(torqueSlider, 0, kTorqueMax));
            return {kMaxTorque, Low(torque), High(torque)};
        }
        case ApplyStep::kAlarmLed:
            return {kAlarmLed, static_cast<uint8_t>(ledMask & kMaskBits)};
        // The last step leaves the switch for the return below it, which gives every path a
        // result; a value that is no enumerator would end there too.
        case ApplyStep::kAlarmShutdown:
            break;
    }
    return {kAlarmShutdown, static_cast<uint8_t>(shutdownMask & kMaskBits)};
}

// The indexes are register offsets from 6; p[4] and p[10] belong to no control and are skipped.
// Sliders are clamped but texts are not: a received torque of 2000 puts its slider at 0 while the
// text says 2000.
LimitReading LimitReading::FromReply(std::span<const uint8_t, 13> p) {
    const int cw = Word(p[0], p[1]);
    const int ccw = Word(p[2], p[3]);
    const int torque = Word(p[8], p[9]);
    LimitReading reading;
    LimitControls& c = reading.controls;
    c.minAngle = AngleSlider(cw);
    c.maxAngle = AngleSlider(ccw);
    c.temperatureSlider = TemperatureSlider(p[5]);
    c.minVoltageSlider = VoltageSlider(p[6]);
    c.maxVoltageSlider = VoltageSlider(p[7]);
    c.torqueSlider = TorqueSlider(torque);
    c.ledMask = p[11] & kMaskBits;
    c.shutdownMask = p[12] & kMaskBits;
    reading.minAngleText = std::to_string(cw);
    reading.maxAngleText = std::to_string(ccw);
    reading.lowVoltageText = VoltageText(p[6]);
    reading.highVoltageText = VoltageText(p[7]);
    reading.torqueText = std::to_string(torque);
    return reading;
}

// Works back from slider positions to register values without clamping, so the positions should
// already be in range. After PutDefaults the texts are 0, 1023, 6.5, 13.0 and 1023.
LimitReading LimitReading::FromControls(const LimitControls& c) {
    LimitReading reading;
    reading.controls = c;
    reading.minAngleText = std::to_string(c.minAngle);
    reading.maxAngleText = std::to_string(c.maxAngle);
    reading.lowVoltageText = VoltageText(Voltage(c.minVoltageSlider));
    reading.highVoltageText = VoltageText(Voltage(c.maxVoltageSlider));
    reading.torqueText = std::to_string(Torque(c.torqueSlider));
    return reading;
}
