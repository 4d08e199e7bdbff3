// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

using namespace Layout;

namespace {

// Builds the Limit page's table in page coordinates. limitPage() runs three helpers over one item
// vector: identifier and angle rows across the top, then voltage and torque sliders at the lower
// left and two columns of alarm check boxes at the lower right. Repeated rows and columns pair
// their control identifiers in local tables and get their positions from the loop index, so a new
// entry also needs room in its frame.
void addIdAndAngleGroups(std::vector<LayoutItem>& items) {
    items.push_back(group(10, 40, 577, 62, {"ID", "ID"}));
    items.push_back(label(22, 66, 70, 24, {"舵机ID：", "Servo ID:"}));
    items.push_back(control(1035, 96, 66, 60, 24, "edit box: servo ID"));
    items.push_back(control(1068, 317, 64, 84, 28, "default push button: read again"));
    items.push_back(control(1050, 405, 64, 84, 28, "push button: default values"));
    items.push_back(control(1014, 493, 64, 84, 28, "push button: apply"));

    items.push_back(group(10, 110, 577, 110, {"角度限制（°）", "Angle limits (°)"}));
    const struct {
        const char* text;
        int slider, value, button;
    } rows[] = {{"Max:", 1040, 1042, 1069}, {"Min:", 1041, 1043, 1070}};
    for (int i = 0; i < 2; ++i) {
        const int y = 136 + i * 40;
        // Text needs both languages, so the same literal is given twice; an empty one would leave
        // that language without a label.
        items.push_back(label(22, y, 40, 26, {rows[i].text, rows[i].text}));
        items.push_back(control(rows[i].slider, 66, y, 330, 26, "slider: angle limit, 0..1023"));
        // Offsets centre the parts on the 26-px slider: the 18-px value starts 4 lower, the 28-px
        // button 1 higher.
        items.push_back(control(rows[i].value, 404, y + 4, 60, 18, "text: angle value"));
        items.push_back(control(rows[i].button, 487, y - 1, 90, 28, "push button: read position"));
    }
}

void addVoltageAndTorqueGroups(std::vector<LayoutItem>& items) {
    items.push_back(group(10, 228, 150, 248, {"电压限制（V）", "Voltage limits (V)"}));
    const struct {
        const char* text;
        int slider, value;
    } columns[] = {{"Max:", 1044, 1046}, {"Min:", 1045, 1047}};
    for (int i = 0; i < 2; ++i) {
        // The columns start at 24 and 92. Label, slider and value are all centred on x + 27, since
        // 54 / 2, 12 + 30 / 2 and -3 + 60 / 2 all give 27.
        const int x = 24 + i * 68;
        items.push_back(label(x, 254, 54, 20, {columns[i].text, columns[i].text}, Qt::AlignCenter));
        items.push_back(
            control(columns[i].slider, x + 12, 276, 30, 160, "vertical slider: 60..190"));
        items.push_back(control(columns[i].value, x - 3, 442, 60, 20, "text: voltage value"));
    }

    items.push_back(group(168, 228, 110, 248, {"转矩限制", "Torque limit"}));
    items.push_back(control(1049, 186, 262, 30, 174, "vertical slider: 0..1023"));
    const char* scale[] = {"1023", "512", "0"};
    for (int i = 0; i < 3; ++i) {
        // The marks start at 262, 341 and 420. The first is level with the slider's top, the
        // middle one is centred on its middle at 349 and the last ends with it at 436, so the step
        // of 79 depends on the slider's height of 174.
        items.push_back(note(222, 262 + i * 79, 44, 16, {scale[i], scale[i]}));
    }
    items.push_back(control(1067, 188, 442, 60, 20, "text: torque value"));
    items.push_back(
        control(1048, 246, 300, 24, 100, "vertical slider: temperature limit (hidden)"));
}

void addAlarmGroups(std::vector<LayoutItem>& items) {
    const struct {
        int x, width;
        Text title;
        // Row of the boxes table that holds this group's identifiers, not an identifier itself.
        int first;
    } groups[] = {{286, 148, {"LED错误指示", "LED alarm"}, 0},
                  {442, 145, {"电机卸载", "Torque off"}, 1}};
    // One row for each group, in check box order from top to bottom. The first row jumps from 1005
    // to 1022, so identifiers cannot be computed from the position.
    const int boxes[2][7] = {{1005, 1022, 1023, 1024, 1025, 1026, 1027},
                             {1028, 1029, 1030, 1031, 1032, 1033, 1034}};
    for (const auto& g : groups) {
        items.push_back(group(g.x, 228, g.width, 248, g.title));
        for (int bit = 0; bit < 7; ++bit) {
            const int id = boxes[g.first][bit];
            const char* what =
                id == 1029 ? "check box: alarm bit (hidden)" : "check box: alarm bit";
            // The seventh box starts at 254 + 6 * 31 = 440 and ends at 464, inside the frame's
            // bottom at 476. A hidden box keeps its slot, so those below it do not move up.
            items.push_back(control(id, g.x + 10, 254 + bit * 31, g.width - 20, 24, what));
        }
    }
}

}  // namespace

PageLayout limitPage() {
    PageLayout page{180, "Limit page", kPageOrigin, {"限位设置", "Limits"}, {}};
    addIdAndAngleGroups(page.items);
    addVoltageAndTorqueGroups(page.items);
    addAlarmGroups(page.items);
    return page;
}

}  // namespace Layouts
