// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

// Small line pictograms of the six pages, drawn into an 18 x 18 box.
namespace Glyphs {

enum class Page { Control, Demo, Limit, Curve, Download, Version };

void paint(QPainter& painter, Page page, const QRectF& box, const QColor& colour);

}  // namespace Glyphs
