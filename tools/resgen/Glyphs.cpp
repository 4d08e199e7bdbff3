// SPDX-License-Identifier: GPL-3.0-or-later
#include "Glyphs.h"

#include <QPainterPath>

namespace Glyphs {

namespace {

// Draws one of six line symbols, picked by page, in a box given by the caller. paint maps an
// 18-unit square onto that box and sets the pen and an empty brush; the symbol functions then draw
// in those units and rely on that state, so they must be called from there.
void gauge(QPainter& p) {
    // drawArc takes sixteenths of a degree. This upper half circle has its centre at (9, 11),
    // where the needle line starts.
    p.drawArc(QRectF(1.5, 3.5, 15, 15), 0 * 16, 180 * 16);
    p.drawLine(QPointF(9, 11), QPointF(13, 6));
    p.drawLine(QPointF(1.5, 14.5), QPointF(16.5, 14.5));
}

void play(QPainter& p) {
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    QPainterPath triangle;
    // The corners average to (9, 9), the centre of the circle, so the triangle looks centred.
    triangle.moveTo(7.2, 5.6);
    triangle.lineTo(12.6, 9);
    triangle.lineTo(7.2, 12.4);
    triangle.closeSubpath();
    p.drawPath(triangle);
}

void limits(QPainter& p) {
    p.drawLine(QPointF(2.5, 3), QPointF(2.5, 15));
    p.drawLine(QPointF(15.5, 3), QPointF(15.5, 15));
    p.drawLine(QPointF(5, 9), QPointF(13, 9));
    p.drawPolyline(QPolygonF({QPointF(7.5, 6.5), QPointF(5, 9), QPointF(7.5, 11.5)}));
    p.drawPolyline(QPolygonF({QPointF(10.5, 6.5), QPointF(13, 9), QPointF(10.5, 11.5)}));
}

void curve(QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(2, 2), QPointF(2, 16), QPointF(16.5, 16)}));
    QPainterPath wave;
    wave.moveTo(3.5, 11);
    wave.cubicTo(6, 2, 8, 2, 10, 9);
    wave.cubicTo(12, 15, 14, 13, 16.5, 5);
    p.drawPath(wave);
}

void download(QPainter& p) {
    p.drawLine(QPointF(9, 2), QPointF(9, 11.5));
    p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(9, 12), QPointF(13, 8)}));
    p.drawPolyline(
        QPolygonF({QPointF(2.5, 12), QPointF(2.5, 15.5), QPointF(15.5, 15.5), QPointF(15.5, 12)}));
}

void info(QPainter& p) {
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    p.drawLine(QPointF(9, 8), QPointF(9, 13));
    // The round cap turns this point into a dot as wide as the pen.
    p.drawPoint(QPointF(9, 5.3));
}

}  // namespace

void paint(QPainter& painter, Page page, const QRectF& box, const QColor& colour) {
    painter.save();
    // Translating before scaling keeps the box's corner in the caller's units. The pen scales too:
    // a box of 36 doubles its 1.6 to 3.2.
    painter.translate(box.topLeft());
    painter.scale(box.width() / 18.0, box.height() / 18.0);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A new page needs a case here, otherwise its box stays empty.
    switch (page) {
        case Page::Control:
            gauge(painter);
            break;
        case Page::Demo:
            play(painter);
            break;
        case Page::Limit:
            limits(painter);
            break;
        case Page::Curve:
            curve(painter);
            break;
        case Page::Download:
            download(painter);
            break;
        case Page::Version:
            info(painter);
            break;
    }
    painter.restore();
}

}  // namespace Glyphs
