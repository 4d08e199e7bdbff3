// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

using namespace Layout;

namespace {

// Builds the Control page's table in page coordinates. controlPage() passes one item vector
// through four helpers, and each appends a group frame followed by the labels, notes and control
// slots inside it. Regular rows come from small local tables, where the loop index gives the
// vertical position. Positions are absolute, so moving a frame does not move its contents.
void addDriveGroup(std::vector<LayoutItem>& items) {
    items.push_back(group(10, 40, 290, 174, {"控制", "Drive"}));
    items.push_back(label(20, 64, 30, 24, {"ID：", "ID:"}));
    items.push_back(control(1000, 50, 64, 50, 24, "edit box: control ID"));
    items.push_back(control(1069, 116, 64, 84, 24, "check box: torque output"));
    items.push_back(control(1070, 206, 64, 86, 24, "check box: LED on"));
    items.push_back(control(1003, 20, 96, 96, 24, "radio: servo mode"));
    items.push_back(control(1004, 116, 96, 96, 24, "radio: motor mode"));
    items.push_back(control(1055, 250, 96, 44, 24, "push button: sync write (hidden)"));
    items.push_back(label(20, 134, 50, 26, {"速度：", "Speed:"}));
    // The speed and position rows share their columns: slider 70 to 212, value 214 to 248, button
    // 250 to 294. The parts are centred on the 26-px row, so the 18-px value starts 4 lower and
    // the 28-px button 1 higher.
    items.push_back(control(1037, 70, 134, 142, 26, "slider: speed"));
    items.push_back(control(1076, 214, 138, 34, 18, "text: speed value"));
    items.push_back(control(1041, 250, 133, 44, 28, "push button: stop"));
    items.push_back(label(20, 174, 50, 26, {"位置：", "Goal:"}));
    items.push_back(control(1053, 70, 174, 142, 26, "slider: position"));
    items.push_back(control(1077, 214, 178, 34, 18, "text: position value"));
    items.push_back(control(1054, 250, 173, 44, 28, "push button: centre"));
}

void addSettingsGroup(std::vector<LayoutItem>& items) {
    items.push_back(group(310, 40, 277, 174, {"设置", "Settings"}));
    const struct {
        Text text;
        // Control identifier of the input field; button is that of the set button in the same row.
        int box;
        int boxWidth;
        const char* boxWhat;
        int button;
    } rows[] = {
        {{"ID：", "ID:"}, 1035, 60, "edit box: settings ID", 1015},
        {{"波特率：", "Baud rate:"}, 1036, 110, "drop-down list: baud rate", 1020},
        {{"返回值：", "Return level:"}, 1038, 110, "drop-down list: status return level", 1016},
        {{"返回延时：", "Return delay:"}, 1039, 60, "edit box: return delay", 1017},
    };
    for (int i = 0; i < 4; ++i) {
        // Rows start at 64, 100, 136 and 172. The 28-px button starts 2 above the 24-px box to
        // share its centre.
        const int y = 64 + i * 36;
        items.push_back(label(320, y, 78, 24, rows[i].text));
        items.push_back(control(rows[i].box, 400, y, rows[i].boxWidth, 24, rows[i].boxWhat));
        items.push_back(control(rows[i].button, 517, y - 2, 60, 28, "push button: set"));
    }
    // Belongs to the last row, y = 64 + 3 * 36 = 172. It fits between the 60-px box, which ends at
    // 460, and the button at 517; moving the rows means moving this too.
    items.push_back(note(464, 172, 46, 24, {"×2us", "×2us"}));
}

void addErrorGroup(std::vector<LayoutItem>& items) {
    items.push_back(group(10, 222, 180, 254, {"错误指示", "Error flags"}));
    const struct {
        // Lamp identifiers have gaps (1066 is not among them), so they are listed instead of being
        // computed from the row.
        int lamp;
        Text text;
    } lamps[] = {
        {1064, {"指令错误", "Instruction error"}},
        {1065, {"过载", "Overload"}},
        {1067, {"校验和错误", "Checksum error"}},
        {1068, {"指令超范围", "Instruction range"}},
        {1075, {"过热", "Overheating"}},
        {1078, {"角度超范围", "Angle out of range"}},
        {1079, {"输入电压超范围", "Voltage out of range"}},
    };
    for (int i = 0; i < 7; ++i) {
        // The seventh lamp is at 250 + 6 * 31 = 436 and ends at 460, inside the frame's bottom at
        // 476.
        const int y = 250 + i * 31;
        items.push_back(control(lamps[i].lamp, 20, y, 24, 24, "icon: error lamp"));
        items.push_back(label(52, y, 134, 24, lamps[i].text));
    }
}

void addStatusGroup(std::vector<LayoutItem>& items) {
    items.push_back(group(200, 222, 387, 254, {"运行状态", "Live status"}));
    const struct {
        int text;
        Text label;
    } readouts[] = {
        {1080, {"位置：", "Position:"}}, {1081, {"速度：", "Speed:"}}, {1082, {"负载：", "Load:"}},
        {1083, {"电压：", "Voltage:"}},  {1084, {"温度：", "Temp.:"}},
    };
    for (int i = 0; i < 5; ++i) {
        // The fifth readout starts at 254 + 4 * 44 = 430 and ends at 452, above the frame's bottom
        // at 476.
        const int y = 254 + i * 44;
        items.push_back(label(212, y, 56, 22, readouts[i].label));
        items.push_back(control(readouts[i].text, 270, y, 62, 22, "text: present value"));
    }
}

}  // namespace

PageLayout controlPage() {
    // The number 178 also makes PicturePainter add the gauge scales, so it must match the constant
    // there.
    PageLayout page{178, "Control page", kPageOrigin, {"舵机控制", "Servo control"}, {}};
    addDriveGroup(page.items);
    addSettingsGroup(page.items);
    addErrorGroup(page.items);
    addStatusGroup(page.items);
    return page;
}

}  // namespace Layouts
