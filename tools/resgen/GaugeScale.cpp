#include "GaugeScale.h"

namespace Gauges {

namespace {

// Speed and load: sign-magnitude values -1023..1023, 90 degrees to either side of the top.
double signedRotation(double value) { return 220 + (90 * static_cast<int>(value)) / 1023; }

double voltageRotation(double volts) { return 220 + (volts - 6.0) * 45 * 0.5; }

double temperatureRotation(double celsius) {
    return 220 + (9 * (static_cast<int>(celsius) - 40)) / 4;
}

double positionRotation(double position) { return 80 + (140 * static_cast<int>(position)) / 512; }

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
    g.warmFrom = g.maxValue;
    return g;
}

}  // namespace

std::vector<GaugeScale> controlPage() {
    std::vector<GaugeScale> gauges;
    gauges.push_back(signedGauge("speed", {"速度", "SPEED"}, QPoint(387, 299)));
    gauges.push_back(signedGauge("load", {"负载", "LOAD"}, QPoint(387, 364)));

    GaugeScale voltage;
    voltage.name = "voltage";
    voltage.caption = {"电压 V", "VOLTS"};
    voltage.centre = QPoint(387, 429);
    voltage.minValue = 2;
    voltage.maxValue = 10;
    voltage.minorStep = 0.4;
    voltage.marks = {{2, "2"}, {4, ""}, {6, "6"}, {8, ""}, {10, "10"}};
    voltage.rotation = voltageRotation;
    voltage.formula = "220 + (v − 6.0) × 45 × 0.5";
    voltage.warmFrom = voltage.maxValue;
    gauges.push_back(voltage);

    GaugeScale temperature;
    temperature.name = "temperature";
    temperature.caption = {"温度 ℃", "TEMP °C"};
    temperature.centre = QPoint(520, 300);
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
    position.centre = QPoint(521, 379);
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

double direction(const GaugeScale& gauge, double value) {
    return gauge.rotation(value) + kNeedleAngle;
}

}  // namespace Gauges
