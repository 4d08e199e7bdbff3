// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "PageLayout.h"

// Draws a layout's group frames, labels and notes. Control rectangles stay untouched (the card's
// flat white) unless the preview outlines them with their identifiers, for checking a layout.
class LayoutPainter {
public:
    explicit LayoutPainter(Canvas& canvas, bool preview = false);

    void paint(const PageLayout& layout);

private:
    void outline(const LayoutItem& item);

    Canvas& canvas_;
    bool preview_;
};
