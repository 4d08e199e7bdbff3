// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>

#include "Text.h"

// The product's mark (a dial with an orange needle on a dark tile) and what is built from it:
// the application icon and the logo.
namespace BrandMark {

// The mark's tile filling a square box.
void paintTile(QPainter& painter, const QRectF& box);

// The mark without tile, for dark backgrounds (the title strip).
void paintSymbol(QPainter& painter, const QRectF& box);

// The logo: tile, product name and a tag line.
void paintLogo(QPainter& painter, const QSize& size, Language language);

// The application icon of the given size: the tile with a margin of 1/32 of the size all round.
QRectF iconTile(double size);

// The application icon as an SVG document of the given size: the same drawing as paintTile
// into iconTile(size).
QString iconSvg(int size);

}  // namespace BrandMark
