// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The five gauges of the Control page: where each needle turns, and how a value becomes the
// needle's rotation (degrees clockwise; the divisions are integer divisions, done before the
// constant is added). The page draws its needles with it and the picture generator its scales,
// so that the two always agree. Plain C++, header only.
namespace GaugeGeometry {

enum Gauge { kSpeed, kLoad, kVoltage, kTemperature, kPosition, kGaugeCount };

struct Pivot {
    int x, y;  // page coordinates
};
inline constexpr Pivot kPivots[kGaugeCount] = {{387, 299}, {387, 364}, {387, 429}, {520, 300}, {521, 379}};

// Speed and load: sign-magnitude values -1023..1023, 90 degrees to either side of the top.
constexpr double SignedRotation(int value) { return 220.0 + (90 * value) / 1023; }
constexpr double VoltageRotation(double volts) { return 220.0 + (volts - 6.0) * 45 * 0.5; }
constexpr double TemperatureRotation(int celsius) { return 220.0 + (9 * (celsius - 40)) / 4; }
constexpr double PositionRotation(int position) { return 80.0 + (140 * position) / 512; }

}  // namespace GaugeGeometry
