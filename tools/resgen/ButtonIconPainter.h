// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QSize>

#include "Glyphs.h"
#include "Text.h"

// The icon pairs of the main window's picture buttons: page buttons (glyph and page name) and the
// exit and minimise buttons of the title strip. "Hover" is the image shown while the mouse is over
// the button or it is pressed.
namespace ButtonIconPainter {

void paintPageButton(QPainter& painter, const QSize& size, Glyphs::Page page, const Text& name,
                     Language language, bool hover);

enum class WindowButton { Exit, Minimise };
void paintWindowButton(QPainter& painter, const QSize& size, WindowButton button, bool hover);

}  // namespace ButtonIconPainter
