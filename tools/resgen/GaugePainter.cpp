// SPDX-License-Identifier: GPL-3.0-or-later
#include "GaugePainter.h"

#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

// Paints the fixed part of a gauge on a canvas and, separately, the needle that is turned over it.
// paintScale works from back to front: face and caption, warm band, scale arc, ticks, labels, hub.
// Arcs, ticks and labels take their angle from Gauges::direction, which runs clockwise because y
// grows downwards, and polar turns such an angle into a point. paintNeedle needs no canvas or
// gauge and shares only the constants for angle and length.
QPointF polar(QPointF centre, double radius, double degrees) {
    const double a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

QRectF circle(QPointF centre, double radius) {
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

}  // namespace

GaugePainter::GaugePainter(Canvas& canvas) : canvas_(canvas) {}

void GaugePainter::paintScale(const GaugeScale& gauge) {
    paintFace(gauge);
    // The band, 3 wide and centred on radius 25.5, fills 24 to 27, from the scale arc to the ends
    // of the minor ticks. Drawn first, it lies under both.
    if (gauge.warmFrom < gauge.maxValue) {
        paintArc(gauge, gauge.warmFrom, gauge.maxValue, Gauges::kArcRadius + 1.5,
                 QPen(Theme::kDanger, 3, Qt::SolidLine, Qt::FlatCap));
    }
    paintArc(gauge, gauge.minValue, gauge.maxValue, Gauges::kArcRadius,
             QPen(Theme::kTick, 1.2, Qt::SolidLine, Qt::FlatCap));
    paintTicks(gauge);
    paintLabels(gauge);

    // Hub under the needle's pivot.
    QPainter& p = canvas_.painter();
    const QPointF c(gauge.centre);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::kInk);
    p.drawEllipse(circle(c, 4.0));
    p.setBrush(Theme::kFace);
    p.drawEllipse(circle(c, 1.4));
}

void GaugePainter::paintFace(const GaugeScale& gauge) {
    QPainter& p = canvas_.painter();
    const QPointF c(gauge.centre);
    const double r = Gauges::kFaceRadius;
    QPainterPath face;
    if (gauge.dial) {
        face.addEllipse(circle(c, r));
    } else {
        // Upper half disc with slightly extended base so the end labels sit under it.
        face.moveTo(c + QPointF(r, 0));
        // Qt counts arc angles anticlockwise from 3 o'clock, so 0 to 180 runs over the top;
        // closing the path adds the base line.
        face.arcTo(circle(c, r), 0, 180);
        face.closeSubpath();
    }
    p.setPen(QPen(Theme::kBorder, 1));
    p.setBrush(Theme::kFace);
    p.drawPath(face);

    const QRectF captionBox =
        gauge.dial ? QRectF(c.x() - 30, c.y() + 8, 60, 12) : QRectF(c.x() - 24, c.y() - 17, 48, 11);
    p.setFont(Theme::font(Theme::Role::Tiny, canvas_.language()));
    p.setPen(Theme::kMuted);
    p.drawText(captionBox, Qt::AlignCenter, gauge.caption.in(canvas_.language()));
}

void GaugePainter::paintArc(const GaugeScale& gauge, double from, double to, double radius,
                            const QPen& pen) {
    const double start = Gauges::direction(gauge, from);
    const double end = Gauges::direction(gauge, to);
    QPainterPath arc;
    const QPointF c(gauge.centre);
    // Directions run clockwise but Qt's arc angles run anticlockwise, hence the minus signs. By
    // the listed formula the temperature band from 64 to 80 lies at 324 to 360 degrees, giving a
    // start of -324 and a sweep of -36.
    arc.arcMoveTo(circle(c, radius), -start);
    arc.arcTo(circle(c, radius), -start, -(end - start));
    QPainter& p = canvas_.painter();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
}

void GaugePainter::paintTicks(const GaugeScale& gauge) {
    QPainter& p = canvas_.painter();
    const QPointF c(gauge.centre);
    p.setPen(QPen(Theme::kMuted, 1.0, Qt::SolidLine, Qt::FlatCap));
    // Rounding copes with a step that does not divide the range exactly: 1023 / 64 = 15.98 gives
    // 16 steps, and the last tick, at 1024, is held to 1023 below.
    const int minorCount =
        static_cast<int>(std::lround((gauge.maxValue - gauge.minValue) / gauge.minorStep));
    for (int i = 0; i <= minorCount; ++i) {
        const double value = std::min(gauge.maxValue, gauge.minValue + i * gauge.minorStep);
        // Rounding to tenths removes floating-point noise from the step sum before a rotation cuts
        // the value to a whole number: 1022.9999 would otherwise count as 1022.
        const double a = Gauges::direction(gauge, std::round(value * 10) / 10);
        p.drawLine(polar(c, Gauges::kArcRadius, a), polar(c, Gauges::kMinorTickEnd, a));
    }
    p.setPen(QPen(Theme::kTick, 1.6, Qt::SolidLine, Qt::FlatCap));
    for (const GaugeScale::Mark& mark : gauge.marks) {
        const double a = Gauges::direction(gauge, mark.value);
        p.drawLine(polar(c, Gauges::kArcRadius - 0.5, a), polar(c, Gauges::kMajorTickEnd, a));
    }
}

void GaugePainter::paintLabels(const GaugeScale& gauge) {
    QPainter& p = canvas_.painter();
    const QPointF c(gauge.centre);
    p.setFont(Theme::font(Theme::Role::Small, canvas_.language()));
    p.setPen(Theme::kLabel);
    for (const GaugeScale::Mark& mark : gauge.marks) {
        // The text must not be null, since its first character is read. An empty one keeps its
        // tick but gets no label.
        if (mark.text[0] == '\0') continue;
        const double a = Gauges::direction(gauge, mark.value);
        QPointF at = polar(c, Gauges::kLabelRadius, a);
        // The ends of a semicircle lie on its base line: their labels go just below it.
        const bool end = !gauge.dial && std::abs(std::sin(qDegreesToRadians(a))) < 0.05;
        // The test above accepts directions within about 2.9 degrees of horizontal, such as 180
        // and 360; the sign of the cosine then picks the left or right side.
        if (end) at = QPointF(c.x() + (std::cos(qDegreesToRadians(a)) < 0 ? -26 : 26), c.y() + 9);
        p.drawText(QRectF(at.x() - 20, at.y() - 7, 40, 14), Qt::AlignCenter,
                   QString::fromUtf8(mark.text));
    }
}

void GaugePainter::paintNeedle(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    const double a = qDegreesToRadians(Gauges::kNeedleAngle);
    const QPointF along(std::cos(a), std::sin(a));
    const QPointF across(-along.y(), along.x());
    QPainterPath needle;
    // The base reaches 1.7 to each side of the origin and the tip lands at about (13.8, 16.5),
    // inside the 18 x 18 image. The origin has to stay the pivot, because the page turns the image
    // about it.
    needle.moveTo(across * 1.7);
    needle.lineTo(along * Gauges::kNeedleLength);
    needle.lineTo(-across * 1.7);
    needle.closeSubpath();
    painter.setPen(QPen(Theme::kNeedle.darker(125), 0.6));
    painter.setBrush(Theme::kNeedle);
    painter.drawPath(needle);
}
