// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPainter>
#include <QSize>

// The round indicator lamps (red 1064, green 134): a lit ball with a soft highlight.
namespace LampPainter {

void paint(QPainter& painter, const QSize& size, const QColor& colour);

}  // namespace LampPainter
