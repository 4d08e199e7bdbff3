// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <functional>
#include <vector>

#include "Text.h"

// One gauge of the Control page: where its needle turns and how its value becomes a rotation.
// The pivots and rotations are the page's own (GaugeGeometry), so the painted scale and the drawn
// needle agree.
struct GaugeScale {
    struct Mark {
        double value;
        const char* text;  // empty: an unlabelled major tick
    };

    const char* name = "";
    Text caption;   // printed on the face
    QPoint centre;  // page coordinates of the needle's pivot
    double minValue = 0;
    double maxValue = 0;
    double minorStep = 0;  // value distance between minor ticks
    std::vector<Mark> marks;
    std::function<double(double)> rotation;  // value -> needle image rotation, degrees clockwise
    const char* formula = "";
    bool dial = false;    // a 280-degree dial instead of an upper semicircle
    double warmFrom = 0;  // values from here to the end get a warm band; equal to max for none
};

namespace Gauges {

// The needle image lies at this angle below the positive x axis (its pivot is its top-left
// corner), so a rotation r points the needle at r + kNeedleAngle degrees, clockwise from 3 o'clock.
inline constexpr double kNeedleAngle = 50.0;
inline constexpr int kNeedleSize = 18;
inline constexpr double kNeedleLength = 21.5;

// Radii of the scales, in pixels from the pivot.
inline constexpr double kArcRadius = 24.0;
inline constexpr double kMinorTickEnd = 27.0;
inline constexpr double kMajorTickEnd = 29.5;
inline constexpr double kLabelRadius = 37.0;
inline constexpr double kFaceRadius = 32.0;

std::vector<GaugeScale> controlPage();

// Screen direction of the needle for a value, degrees clockwise from the positive x axis.
double direction(const GaugeScale& gauge, double value);

}  // namespace Gauges
