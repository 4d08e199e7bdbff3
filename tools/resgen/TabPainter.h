// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QSize>

#include "Text.h"

// The Curve page's tool tab images: the active tab is white and opens into the tool box below it
// (its last row covers the box's top border), the inactive tab is light blue and closed.
namespace TabPainter {

void paint(QPainter& painter, const QSize& size, const Text& caption, Language language,
           bool active, bool hover);

}  // namespace TabPainter
