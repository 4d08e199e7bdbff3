// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "PageLayout.h"

// The 822 x 595 pictures: the main window's background and the page backgrounds (of which a page
// shows the region at its own place in the main window).
class PicturePainter {
public:
    PicturePainter(Canvas& canvas, bool preview);

    void paintMainWindow(const PageLayout& layout);
    void paintPage(const PageLayout& layout);

private:
    void paintTitleStrip();

    Canvas& canvas_;
    bool preview_;
};
