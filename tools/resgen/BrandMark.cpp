// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrandMark.h"

#include <QLinearGradient>
#include <QtMath>

#include "Theme.h"

namespace BrandMark {

namespace {

// The symbol, drawn in a 24 x 24 square: a 270-degree dial open at the bottom, an accent arc on
// its upper right, the needle from the hub. Angles as QPainter counts them (degrees,
// counter-clockwise from three o'clock).
constexpr double kSymbolUnits = 24;
const QRectF kDial(3, 3, 18, 18);
// The dial runs from -45 degrees (lower right) over the top to 225 (lower left), which leaves the
// bottom 90 degrees open; the accent shares that start and ends at 65.
constexpr double kDialStart = -45, kDialSpan = 270, kAccentSpan = 110;
constexpr double kStroke = 2.2;
const QPointF kHub(12, 12), kNeedleTip(17.2, 7.4);
constexpr double kHubRadius = 2.4;
const QColor kDialColour(0xD5, 0xDE, 0xE8);
const QColor kAccentColour(0x4F, 0xA8, 0xF0);

// The tile: a rounded square with a vertical gradient and an outline, the symbol inset in it.
const QColor kTileTop(0x2C, 0x3B, 0x4D);
constexpr double kTileRadius = 0.22, kSymbolInset = 0.12;  // of the tile's width
// Not a share of the width: the outline stays 1 unit wide however large the tile is.
constexpr double kOutline = 1;

// A tile 60 wide is inset by 7.2 on each side, which leaves 45.6 for the symbol.
QRectF symbolBox(const QRectF& tile) {
    const double inset = tile.width() * kSymbolInset;
    return tile.adjusted(inset, inset, -inset, -inset);
}

// ---- SVG ----

QString number(double value) { return QString::number(value, 'g', 6); }

QString point(QPointF p) { return number(p.x()) + ' ' + number(p.y()); }

// The point at angle degrees on the ellipse inscribed in box.
QPointF onArc(const QRectF& box, double degrees) {
    // The sine is negated because y grows downwards: on the dial, -45 degrees gives (18.364,
    // 18.364), right of and below the centre.
    const double radians = qDegreesToRadians(degrees);
    return box.center() +
           QPointF(box.width() / 2 * qCos(radians), -box.height() / 2 * qSin(radians));
}

// The large-arc flag is set above 180 degrees: 1 for the dial's 270, 0 for the accent's 110. The
// span must stay short of a full turn, since SVG drops an arc whose two ends coincide.
QString arcPath(const QRectF& box, double start, double span, const QColor& colour) {
    // Counter-clockwise on screen is SVG's negative sweep.
    return QStringLiteral(
               "<path d=\"M%1 A%2 %3 0 %4 %5 %6\" fill=\"none\" stroke=\"%7\" "
               "stroke-width=\"%8\" stroke-linecap=\"round\"/>\n")
        .arg(point(onArc(box, start)), number(box.width() / 2), number(box.height() / 2),
             QString::number(qAbs(span) > 180 ? 1 : 0), QString::number(span > 0 ? 0 : 1),
             point(onArc(box, start + span)), colour.name(), number(kStroke));
}

}  // namespace

// Maps the 24 x 24 square onto box, so everything drawn here is in symbol units. Order matters:
// the accent covers the start of the dial, and the hub covers the needle's end. Save and restore
// keep the scaling from the caller.
void paintSymbol(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / kSymbolUnits, box.height() / kSymbolUnits);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kDialColour, kStroke, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes sixteenths of a degree: -45 becomes -720 and 270 becomes 4320.
    painter.drawArc(kDial, qRound(kDialStart * 16), qRound(kDialSpan * 16));
    painter.setPen(QPen(kAccentColour, kStroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(kDial, qRound(kDialStart * 16), qRound(kAccentSpan * 16));
    painter.setPen(QPen(Theme::kNeedle, kStroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(kHub, kNeedleTip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::kNeedle);
    painter.drawEllipse(kHub, kHubRadius, kHubRadius);
    painter.restore();
}

void paintTile(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, kTileTop);
    fill.setColorAt(1, Theme::kStripBottom);
    const double radius = box.width() * kTileRadius;
    painter.setPen(QPen(Theme::kOutline, kOutline));
    painter.setBrush(fill);
    const double half = kOutline / 2;
    // The pen is centred on the path, so half its width is taken off each side to keep the outline
    // inside box.
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
    paintSymbol(painter, symbolBox(box));
    painter.restore();
}

// Size 64 gives a margin of 2 and a tile of 60; size 16 gives 0.5 and 15.
QRectF iconTile(double size) {
    const double margin = size / 32;
    return QRectF(margin, margin, size - 2 * margin, size - 2 * margin);
}

// Repeats paintTile and paintSymbol as markup from the same constants; a change to the shapes or
// their order there has to be made here too.
QString iconSvg(int size) {
    const QRectF tile = iconTile(size);
    const double half = kOutline / 2;
    const QRectF outline = tile.adjusted(half, half, -half, -half);
    const QRectF symbol = symbolBox(tile);
    // With userSpaceOnUse the gradient spans the whole tile, as in paintTile; the default would
    // fit it to the slightly smaller outline rectangle.
    QString svg = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                      "viewBox=\"0 0 %1 %1\">\n"
                      "<defs><linearGradient id=\"tile\" gradientUnits=\"userSpaceOnUse\" "
                      "x1=\"0\" y1=\"%2\" x2=\"0\" y2=\"%3\">"
                      "<stop offset=\"0\" stop-color=\"%4\"/><stop offset=\"1\" stop-color=\"%5\"/>"
                      "</linearGradient></defs>\n")
                      .arg(QString::number(size), number(tile.top()), number(tile.bottom()),
                           kTileTop.name(), Theme::kStripBottom.name());
    svg += QStringLiteral(
               "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"url(#tile)\" "
               "stroke=\"%6\" stroke-width=\"%7\"/>\n")
               .arg(number(outline.x()), number(outline.y()), number(outline.width()),
                    number(outline.height()), number(tile.width() * kTileRadius),
                    Theme::kOutline.name(), number(kOutline));
    // One scale factor is enough because the symbol is square: size 64 gives translate(9.2 9.2)
    // scale(1.9).
    svg += QStringLiteral("<g transform=\"translate(%1) scale(%2)\">\n")
               .arg(point(symbol.topLeft()), number(symbol.width() / kSymbolUnits));
    svg += arcPath(kDial, kDialStart, kDialSpan, kDialColour);
    svg += arcPath(kDial, kDialStart, kAccentSpan, kAccentColour);
    svg += QStringLiteral(
               "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
               "stroke-width=\"%6\" stroke-linecap=\"round\"/>\n")
               .arg(number(kHub.x()), number(kHub.y()), number(kNeedleTip.x()),
                    number(kNeedleTip.y()), Theme::kNeedle.name(), number(kStroke));
    svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n</g>\n</svg>\n")
               .arg(number(kHub.x()), number(kHub.y()), number(kHubRadius), Theme::kNeedle.name());
    return svg;
}

// Only the tile follows the height; the text rows are fixed and end at y 58, so the logo needs at
// least that height. The painter keeps the last font and pen set here.
void paintLogo(QPainter& painter, const QSize& size, Language language) {
    const double tile = size.height() - 8;
    paintTile(painter, QRectF(4, 4, tile, tile));
    // The tile's right edge is at tile + 4, so the text starts 12 beyond it.
    const double x = tile + 16;
    QFont name(Theme::family());
    name.setPixelSize(30);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(Theme::kInk);
    painter.drawText(QRectF(x, 2, size.width() - x, 38), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Vornak"));
    painter.setFont(Theme::font(Theme::Role::Small, language));
    painter.setPen(Theme::kMuted);
    const Text tagline{"智能舵机调试工具", "Smart servo setup and test"};
    painter.drawText(QRectF(x + 1, 40, size.width() - x, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     tagline.in(language));
}

}  // namespace BrandMark
