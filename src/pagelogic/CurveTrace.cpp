// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveTrace.h"

#include "ControlTable.h"

namespace CurveTrace {

using namespace ControlTable;

namespace {

// Decides both the vertical scale and whether the legend shows a sign.
bool IsSigned(Curve curve) { return curve == Curve::kSpeed || curve == Curve::kLoad; }

int SampleY(Curve curve, int raw, int height) {
    // SignedHeight counts up from the bottom while PositionY already counts down from the top, so
    // only the first is subtracted from the height.
    return IsSigned(curve) ? height - SignedHeight(raw, height) : PositionY(raw, height);
}

Legend MakeLegend(Curve curve, int value, int width, int height) {
    switch (curve) {
        case Curve::kPosition:
            return {"Pos:" + std::to_string(value), {50, 13}};
        case Curve::kGoal:
            return {"Des Pos:" + std::to_string(value), {width - 100, 13}};
        case Curve::kSpeed:
            return {"Speed:" + std::to_string(value), {50, height - 20}};
        case Curve::kLoad:
            break;
    }
    return {"PWM:" + std::to_string(value), {width - 100, height - 20}};
}

}  // namespace

Rgb Colour(Curve curve) {
    switch (curve) {
        case Curve::kPosition:
            return {255, 255, 0};
        case Curve::kGoal:
            return {255, 128, 255};
        case Curve::kSpeed:
            return {0, 255, 0};
        case Curve::kLoad:
            break;
    }
    return {200, 243, 255};
}

// At height 512, raw 512 gives y 256, raw 1023 gives 1 and raw 0 gives 512, the bottom edge.
int PositionY(int raw, int height) { return height - (height * raw) / 1024; }

int SignedHeight(int raw, int height) {
    // At height 400, a magnitude of 512 is 100 pixels from the middle: height 300 with bit 10 set,
    // 100 without. Values whose legend is negative are thus drawn in the upper half.
    const int d = (height * (raw & kMagnitudeMask)) / 2048;
    const int h = height / 2;
    return raw & kDirectionBit ? h + d : h - d;
}

// A raw value of 1024, direction bit with magnitude 0, gives plain 0.
int SignedValue(int raw) { return raw & kDirectionBit ? -(raw & kMagnitudeMask) : raw; }

std::optional<Legend> LegendOf(Curve curve, const std::deque<int>& samples, int width, int height) {
    if (samples.empty()) {
        if (curve == Curve::kPosition) return std::nullopt;
        return MakeLegend(curve, 0, width, height);
    }
    const int last = samples.back();
    return MakeLegend(curve, IsSigned(curve) ? SignedValue(last) : last, width, height);
}

Trace Draw(Curve curve, const std::deque<int>& samples, int width, int height, int xStep) {
    Trace trace;
    trace.legend = LegendOf(curve, samples, width, height);
    if (samples.empty()) {
        if (curve != Curve::kPosition) trace.points.push_back({0, height / 2});
        return trace;
    }
    // One more than the samples, for the pen's start.
    trace.points.reserve(samples.size() + 1);
    // The first sample is used twice, here and at the first x step, so the curve opens with a
    // level line.
    trace.points.push_back({0, SampleY(curve, samples.front(), height)});
    int x = 0;
    for (int raw : samples) {
        x += xStep;
        trace.points.push_back({x, SampleY(curve, raw, height)});
        // Tested after the point is stored, so one point may lie past the edge. Width 100 and step
        // 40 give x 40, 80, 120, then 40 again, with a line leading back.
        if (x > width) x = 0;
    }
    return trace;
}

}  // namespace CurveTrace
