// SPDX-License-Identifier: GPL-3.0-or-later
#include "GaugeScale.h"

#include "GaugeGeometry.h"

namespace Gauges {

namespace {

using namespace GaugeGeometry;

// Builds the table of five gauges that the gauge painter and the layout document read. The two
// signed gauges share one builder; the others are filled in one by one. A value goes through its
// gauge's rotation function, and direction then adds the needle's own angle to give where it
// points on screen.
QPoint pivot(Gauge gauge) { return QPoint(kPivots[gauge].x, kPivots[gauge].y); }

// The cast cuts fractions towards zero before the rotation is computed. A tick at -920.7 counts as
// -920, which the listed formula turns into 220 - 80 = 140, where exact arithmetic would give 139.
double signedRotation(double value) { return SignedRotation(static_cast<int>(value)); }
double temperatureRotation(double celsius) { return TemperatureRotation(static_cast<int>(celsius)); }
double positionRotation(double position) { return PositionRotation(static_cast<int>(position)); }

GaugeScale signedGauge(const char* name, Text caption, QPoint centre) {
    GaugeScale g;
    g.name = name;
    g.caption = caption;
    g.centre = centre;
    g.minValue = -1023;
    g.maxValue = 1023;
    g.minorStep = 102.3;
    g.marks = {{-1023, "−1023"}, {-512, ""}, {0, "0"}, {512, ""}, {1023, "1023"}};
    g.rotation = signedRotation;
    g.formula = "220 + (90 × v) / 1023";
    // A band that starts at the maximum is empty, and paintScale skips it.
    g.warmFrom = g.maxValue;
    return g;
}

}  // namespace

std::vector<GaugeScale> controlPage() {
    std::vector<GaugeScale> gauges;
    gauges.push_back(signedGauge("speed", {"速度", "SPEED"}, pivot(kSpeed)));
    gauges.push_back(signedGauge("load", {"负载", "LOAD"}, pivot(kLoad)));

    GaugeScale voltage;
    voltage.name = "voltage";
    voltage.caption = {"电压 V", "VOLTS"};
    voltage.centre = pivot(kVoltage);
    voltage.minValue = 2;
    voltage.maxValue = 10;
    voltage.minorStep = 0.4;
    voltage.marks = {{2, "2"}, {4, ""}, {6, "6"}, {8, ""}, {10, "10"}};
    // Used directly, without a cast, so fractions count: by the formula 2.4 gives 220 - 81 = 139.
    voltage.rotation = VoltageRotation;
    voltage.formula = "220 + (v − 6.0) × 45 × 0.5";
    voltage.warmFrom = voltage.maxValue;
    gauges.push_back(voltage);

    GaugeScale temperature;
    temperature.name = "temperature";
    temperature.caption = {"温度 ℃", "TEMP °C"};
    temperature.centre = pivot(kTemperature);
    temperature.minValue = 0;
    temperature.maxValue = 80;
    temperature.minorStep = 4;
    temperature.marks = {{0, "0"}, {20, ""}, {40, "40"}, {60, ""}, {80, "80"}};
    temperature.rotation = temperatureRotation;
    temperature.formula = "220 + (9 × (t − 40)) / 4";
    temperature.warmFrom = 64;
    gauges.push_back(temperature);

    GaugeScale position;
    position.name = "position";
    position.caption = {"位置", "POSITION"};
    position.centre = pivot(kPosition);
    position.minValue = 0;
    position.maxValue = 1023;
    position.minorStep = 64;
    position.marks = {{0, "0"}, {256, ""}, {512, "512"}, {768, ""}, {1023, "1023"}};
    position.rotation = positionRotation;
    position.formula = "80 + (140 × p) / 512";
    position.dial = true;
    position.warmFrom = position.maxValue;
    gauges.push_back(position);
    return gauges;
}

// The sum is not wrapped at 360. By its formula, position runs from 80 + 50 = 130 to 359 + 50 =
// 409, so its arc sweeps 279 degrees; with 409 wrapped to 49 the arc would go the other way. The
// gauge's rotation must be set, as calling an empty std::function throws.
double direction(const GaugeScale& gauge, double value) {
    return gauge.rotation(value) + kNeedleAngle;
}

}  // namespace Gauges
