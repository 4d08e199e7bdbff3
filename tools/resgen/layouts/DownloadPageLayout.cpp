// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

using namespace Layout;

// Builds the Download page's table: connection and file settings with their buttons above, the
// reply log and progress bar below. Everything is appended to one vector in page coordinates, and
// both groups share the left margin at 22.
PageLayout downloadPage() {
    PageLayout page{190, "Download page", kPageOrigin, {"固件升级", "Firmware upgrade"}, {}};
    auto& items = page.items;
    items.push_back(group(10, 40, 577, 136, {"下载设置", "Download"}));
    items.push_back(label(22, 68, 80, 24, {"舵机ID：", "Servo ID:"}));
    items.push_back(control(1037, 104, 68, 60, 24, "edit box: servo ID"));
    items.push_back(label(190, 68, 80, 24, {"连接次数：", "Attempts:"}));
    items.push_back(control(1035, 272, 68, 60, 24, "edit box: connection attempts"));
    items.push_back(label(22, 102, 80, 24, {"选择文件：", "Firmware file:"}));
    items.push_back(control(1034, 104, 102, 380, 24, "edit box: firmware path"));
    // Ends at 492 + 85 = 577, as do the clear button, the log and the progress bar, 10 px inside
    // the frame.
    items.push_back(control(1019, 492, 100, 85, 28, "push button: browse"));
    items.push_back(control(1041, 104, 138, 85, 28, "push button: restart"));
    items.push_back(control(1018, 197, 138, 85, 28, "push button: upgrade"));
    items.push_back(control(1020, 290, 138, 110, 28, "push button: restore factory values"));

    items.push_back(group(10, 184, 577, 292, {"设备应答", "Device replies"}));
    items.push_back(label(22, 210, 80, 24, {"提示信息：", "Messages:"}));
    // The slot covers just the 16-px box; its caption is a separate label drawn into the picture,
    // so the two must be moved together.
    items.push_back(control(1005, 380, 214, 16, 16, "check box: hex display"));
    items.push_back(label(401, 210, 88, 24, {"十六进制显示", "Hex display"}));
    items.push_back(control(1017, 492, 208, 85, 28, "push button: clear"));
    items.push_back(control(1039, 22, 244, 555, 188, "multi-line edit box: log"));
    // Lies between the log's end at 432 and the frame's bottom at 476.
    items.push_back(control(1036, 22, 442, 555, 20, "progress bar: upload"));
    return page;
}

}  // namespace Layouts
