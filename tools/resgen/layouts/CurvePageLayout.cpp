// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

using namespace Layout;

// Builds the Curve page's table: the plot slot on top, the drawing controls at the lower left and
// the tabbed tool box at the lower right. The title is empty, so PicturePainter leaves out the
// header band and the plot can start at y = 5. The tabs and the tool box depend on each other's
// position and must be moved together.
PageLayout curvePage() {
    PageLayout page{181, "Curve page", kPageOrigin, Text{}, {}};
    auto& items = page.items;
    items.push_back(control(1006, 5, 5, 588, 325, "curve plot control"));

    items.push_back(group(5, 338, 282, 143, {"绘制曲线", "Draw curves"}));
    items.push_back(label(14, 364, 26, 24, {"ID：", "ID:"}));
    items.push_back(control(1018, 40, 364, 44, 24, "edit box: servo ID"));
    items.push_back(label(92, 364, 44, 24, {"周期：", "Period:"}));
    items.push_back(control(1010, 136, 364, 44, 24, "edit box: period (ms)"));
    items.push_back(note(182, 364, 18, 24, {"ms", "ms"}));
    items.push_back(control(1012, 202, 362, 78, 28, "push button: draw/stop"));
    items.push_back(control(1055, 14, 396, 66, 22, "check box: position"));
    items.push_back(control(1056, 82, 396, 72, 22, "check box: goal position"));
    items.push_back(control(1057, 156, 396, 60, 22, "check box: speed"));
    items.push_back(control(1058, 218, 396, 62, 22, "check box: load"));
    items.push_back(control(1059, 14, 422, 110, 22, "check box: vertical grid"));
    items.push_back(control(1051, 14, 448, 50, 28, "push button: zoom out"));
    // Slider and zoom buttons form one row with 4-px gaps: 14 to 64, 68 to 226, 230 to 280.
    items.push_back(control(1053, 68, 450, 158, 24, "slider: x step 1..30"));
    items.push_back(control(1052, 230, 448, 50, 28, "push button: zoom in"));

    // The tool tabs, left to right, 72 x 25 each; their last row lies on the tool box's top border.
    const int tabIds[4] = {1019, 1021, 1020, 1022};
    const char* tabs[4] = {"tool tab: swing (icons 196-199)", "tool tab: control (icons 192-195)",
                           "tool tab: compliance (icons 191, 200-202)",
                           "tool tab: acceleration (icons 203-206)"};
    for (int i = 0; i < 4; ++i) {
        // A step of 74 leaves 2 px between tabs, so the last one covers 519 to 591. The tabs end
        // at 338 + 25 = 363, one row past the box's top at 362.
        items.push_back(control(tabIds[i], 297 + i * 74, 338, 72, 25, tabs[i]));
    }
    items.push_back(group(295, 362, 297, 119, Text{}));
    // Inset by 2 px on all four sides of the box, which keeps the panels off its border.
    items.push_back(control(0, 297, 364, 293, 115, "tool panels 138-141 (one shown)"));
    return page;
}

}  // namespace Layouts
