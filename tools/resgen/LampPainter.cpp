// SPDX-License-Identifier: GPL-3.0-or-later
#include "LampPainter.h"

#include <QRadialGradient>

namespace LampPainter {

// Draws a shaded ball in the middle of the given size, lit from the upper left, with a translucent
// highlight on top.
void paint(QPainter& painter, const QSize& size, const QColor& colour) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    // Only the width sets the radius: 20 gives 8, with room left for the outline. The height must
    // not be smaller.
    const double r = size.width() / 2.0 - 2;
    QRadialGradient ball(c, r, c - QPointF(r * 0.3, r * 0.35));
    ball.setColorAt(0, colour.lighter(150));
    ball.setColorAt(0.55, colour);
    ball.setColorAt(1, colour.darker(135));
    painter.setPen(QPen(colour.darker(170), 1));
    painter.setBrush(ball);
    painter.drawEllipse(c, r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(QRectF(c.x() - r * 0.55, c.y() - r * 0.78, r * 0.9, r * 0.55));
}

}  // namespace LampPainter
