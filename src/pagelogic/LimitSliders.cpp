// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitSliders.h"

#include <algorithm>
#include <cstdio>

namespace LimitSliders {

int AngleSlider(int angle) { return std::clamp(angle, 0, kAngleMax); }

int TemperatureSlider(int limit) {
    return std::clamp(kTemperatureBase - limit, 0, kTemperatureBase);
}

// Inverts TemperatureSlider within 0..100 only; nothing is clamped here, so ApplyParameters clamps
// the position first.
int TemperatureLimit(int slider) { return kTemperatureBase - slider; }

// A limit of 5.0 V (50) would be position 200 and stops at 190, which reads back as 6.0 V.
int VoltageSlider(int tenths) {
    return std::clamp(kVoltageBase - tenths, kVoltageSliderMin, kVoltageSliderMax);
}

int Voltage(int slider) { return kVoltageBase - slider; }

int TorqueSlider(int torque) { return std::clamp(kTorqueMax - torque, 0, kTorqueMax); }

int Torque(int slider) { return kTorqueMax - slider; }

std::string VoltageText(int tenths) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    return text;
}

int MovedMaxAngle(int position, int minAngle) { return std::max(position, minAngle); }

int MovedMinAngle(int position, int maxAngle) { return std::min(position, maxAngle); }

int MovedMaxVoltageSlider(int position, int minVoltageSlider) {
    return Voltage(position) < Voltage(minVoltageSlider) ? minVoltageSlider : position;
}

int MovedMinVoltageSlider(int position, int maxVoltageSlider) {
    return Voltage(position) > Voltage(maxVoltageSlider) ? maxVoltageSlider : position;
}

}  // namespace LimitSliders
