// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "GaugeScale.h"

// Draws the Control page's gauge scales (faces, arcs, ticks, labels, hubs) and the needle image
// that the page turns over them.
class GaugePainter {
public:
    explicit GaugePainter(Canvas& canvas);

    void paintScale(const GaugeScale& gauge);

    // The 18 x 18 needle image: pivot at the top-left corner, lying at kNeedleAngle.
    static void paintNeedle(QPainter& painter);

private:
    void paintFace(const GaugeScale& gauge);
    void paintArc(const GaugeScale& gauge, double from, double to, double radius, const QPen& pen);
    void paintTicks(const GaugeScale& gauge);
    void paintLabels(const GaugeScale& gauge);

    Canvas& canvas_;
};
