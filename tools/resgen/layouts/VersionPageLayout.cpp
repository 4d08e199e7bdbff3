// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

using namespace Layout;

// The labels of this page are real controls; the picture carries the title and the frames.
PageLayout versionPage() {
    PageLayout page{210, "Version page", kPageOrigin, {"版本信息", "Version information"}, {}};
    auto& items = page.items;
    items.push_back(group(10, 40, 577, 150, {"舵机版本", "Servo version"}));
    // ID 0 is repeated for the static texts here, so it cannot pick out one of them.
    items.push_back(control(0, 22, 68, 80, 24, "static: servo ID label"));
    items.push_back(control(1037, 104, 68, 60, 24, "edit box: servo ID"));
    items.push_back(control(0, 22, 102, 80, 24, "static: servo version label"));
    items.push_back(control(1044, 104, 102, 200, 24, "text: version"));
    // mainWindow() uses 1021 for its search progress list, so an ID identifies a control only
    // together with its page.
    items.push_back(control(1021, 320, 100, 85, 28, "push button: query"));
    items.push_back(control(0, 22, 144, 80, 24, "static: view help label"));
    items.push_back(control(1022, 104, 142, 85, 28, "push button: help"));

    // Ends at x 587 and y 476, which leaves a margin of 10 inside the 597 x 486 page area.
    items.push_back(group(10, 198, 577, 278, {"关于", "About"}));
    items.push_back(control(1045, 30, 230, 220, 64, "picture: logo 211 (220 x 64)"));
    // The lines start at y 312, 340 and 368; the last ends at 390, inside the frame.
    for (int i = 0; i < 3; ++i) {
        items.push_back(control(0, 30, 312 + i * 28, 420, 22, "static: fixed information line"));
    }
    return page;
}

}  // namespace Layouts
