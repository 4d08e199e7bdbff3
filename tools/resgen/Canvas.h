// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QRect>

#include "Text.h"
#include "Theme.h"

// The drawing vocabulary every picture shares: panels, group frames, titles and labels.
class Canvas {
public:
    Canvas(QPainter& painter, Language language);

    QPainter& painter() { return painter_; }
    Language language() const { return language_; }

    // A flat panel with a crisp 1-px border.
    void panel(const QRect& rect, const QColor& fill);
    // A group frame: white card, 1-px border, title with an accent bar (no title when empty).
    void group(const QRect& rect, const Text& title);
    // The page's header band with its title and a hairline below it.
    void pageHeader(int width, const Text& title);
    // Text in a rectangle with the given role, colour and Qt alignment/text flags.
    void text(const QRect& rect, const QString& text, Theme::Role role, const QColor& colour,
              int flags);

private:
    QPainter& painter_;
    Language language_;
};
