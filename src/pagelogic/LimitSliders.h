// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The Limit page's sliders hold their registers in inverted or offset form: the vertical sliders
// have their minimum at the top, so the largest voltage and torque sit there. A value outside a
// slider's range puts the slider at the nearer end, while its text shows the value as received.
namespace LimitSliders {

constexpr int kAngleMax = 1023;         // angle sliders 0..1023 hold the limits themselves
constexpr int kTemperatureBase = 100;   // hidden slider 0..100 = 100 − Temperature Limit
constexpr int kVoltageBase = 250;       // voltage sliders 60..190 = 250 − limit (0.1 V)
constexpr int kVoltageSliderMin = 60;   // 19.0 V
constexpr int kVoltageSliderMax = 190;  // 6.0 V
constexpr int kTorqueMax = 1023;        // torque slider 0..1023 = 1023 − Max Torque

int AngleSlider(int angle);
int TemperatureSlider(int limit);
int TemperatureLimit(int slider);
int VoltageSlider(int tenths);
int Voltage(int slider);  // tenths of a volt
int TorqueSlider(int torque);
int Torque(int slider);

// A voltage in tenths as its text: "%.1f" of tenths / 10 (65 → "6.5").
std::string VoltageText(int tenths);

// Where a moved slider stays: the maximum never below the minimum and the reverse. Each takes the
// moved slider's position and the other slider's position of the pair.
int MovedMaxAngle(int position, int minAngle);
int MovedMinAngle(int position, int maxAngle);
int MovedMaxVoltageSlider(int position, int minVoltageSlider);
int MovedMinVoltageSlider(int position, int maxVoltageSlider);

}  // namespace LimitSliders
