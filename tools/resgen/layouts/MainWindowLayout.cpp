// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

using namespace Layout;

// Builds the layout description of the main window: a left column with two framed groups above the
// servo list, a row of page buttons, and below that row the area where a page is shown. Entries
// are appended through a reference to the page's own item list, and the filled page is returned by
// value. Rectangles are given as x, y, width, height.
PageLayout mainWindow() {
    PageLayout page{183, "Main window", QPoint(0, 0), Text{}, {}};
    auto& items = page.items;
    // Title strip (0..45): drag strip with the product name; the two window buttons.
    items.push_back(control(220, 752, 8, 28, 28, "picture button: minimise (icons 185/186)"));
    items.push_back(control(1, 786, 8, 28, 28, "picture button: exit (icons 176/177)"));

    // Page buttons, left to right.
    const struct {
        int id;
        const char* what;
    } buttons[] = {
        {1012, "picture button: Control page (icons 165/166)"},
        {1016, "picture button: Demo page (icons 167/168)"},
        {1014, "picture button: Limit page (icons 169/170)"},
        {1013, "picture button: Curve page (icons 171/172)"},
        {1018, "picture button: Download page (icons 187/188)"},
        {1020, "picture button: Version page (icons 208/209)"},
    };
    // The bound repeats the number of rows in buttons, so the two must change together. A step of
    // 100 with a width of 96 leaves gaps of 4; the last button spans 715 to 811, just inside the
    // page area's right edge at 215 + 597 = 812.
    for (int i = 0; i < 6; ++i) {
        items.push_back(control(buttons[i].id, 215 + i * 100, 52, 96, 42, buttons[i].what));
    }

    // Port group.
    items.push_back(group(10, 52, 195, 150, {"端口操作", "Serial port"}));
    items.push_back(label(20, 76, 66, 24, {"端口号", "Port"}));
    items.push_back(control(1007, 90, 76, 105, 24, "edit box: port number"));
    items.push_back(label(20, 108, 66, 24, {"波特率", "Baud rate"}));
    items.push_back(control(1036, 90, 108, 105, 24, "combo box: baud rate"));
    items.push_back(control(1010, 90, 142, 75, 28, "push button: open/close"));
    items.push_back(control(1032, 172, 144, 24, 24, "icon: port lamp (icons 134/1064)"));

    // Search group.
    items.push_back(group(10, 210, 195, 128, {"搜索舵机节点", "Search servos"}));
    // The caption is a separate label, centred on the same height as the box (236 + 8 = 234 + 10 =
    // 244), so move both together.
    items.push_back(control(1031, 20, 236, 16, 16, "check box: single node"));
    items.push_back(label(41, 234, 66, 20, {"单节点", "Single node"}));
    items.push_back(control(1005, 20, 262, 16, 16, "radio: fixed baud rate"));
    items.push_back(label(41, 260, 66, 20, {"固定波特率", "Fixed baud"}));
    items.push_back(control(1006, 20, 288, 16, 16, "radio: all baud rates"));
    items.push_back(label(41, 286, 66, 20, {"所有波特率", "All bauds"}));
    items.push_back(control(1011, 110, 232, 85, 28, "push button: search/stop"));
    items.push_back(control(1017, 110, 270, 85, 28, "push button: clear"));
    items.push_back(control(1019, 20, 312, 180, 20, "text: found count"));

    // Servo list; during a search the progress list covers the page area.
    items.push_back(control(1008, 10, 346, 195, 239, "list view: servos (ID, Baud)"));
    // Must keep the same rectangle as the page area below to cover it fully. Its bottom, 99 + 486
    // = 585, also lines up with the servo list's, 346 + 239.
    items.push_back(control(1021, 215, 99, 597, 486, "list box: search progress (hidden; over the page area)"));

    // The pages' place.
    items.push_back(control(0, 215, 99, 597, 486, "page area: the shown page"));
    return page;
}

}  // namespace Layouts
