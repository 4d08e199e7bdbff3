// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "CCurveSeries.h"

// Where the plot draws one curve and its legend, for a plot of width x height pixels in its own
// client coordinates. Position and goal samples map 0..1024 onto the height; speed and load
// samples are sign-magnitude and map onto the signed scale, bit 10 in the upper half.
namespace CurveTrace {

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

struct Legend {
    std::string text;  // "Pos:%d", "Des Pos:%d", "Speed:%d" or "PWM:%d"
    Point at;
};

struct Trace {
    // The first point is where the pen starts; a line goes to each of the others in turn.
    std::vector<Point> points;
    std::optional<Legend> legend;
};

Rgb Colour(Curve curve);

// y of a position or goal sample: height − (height × v) / 1024.
int PositionY(int raw, int height);
// Height above the bottom of a speed or load sample: height / 2 plus (bit 10 set) or minus
// (height × magnitude) / 2048.
int SignedHeight(int raw, int height);
// The legend value of a speed or load sample: minus the magnitude when bit 10 is set, else the
// raw value.
int SignedValue(int raw);

// The legend of one series: its last sample (signed for speed and load), 0 for an empty series;
// none for an empty position series.
std::optional<Legend> LegendOf(Curve curve, const std::deque<int>& samples, int width, int height);

// The curve of one series. Each sample advances x by the x step from the left edge; a sample that
// takes x past the right edge sends the next one back to x = 0. An empty position series draws
// nothing at all; the other empty series only put the pen at the middle of the left edge and show
// their legend with 0.
Trace Draw(Curve curve, const std::deque<int>& samples, int width, int height, int xStep);

}  // namespace CurveTrace
