// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

using namespace Layout;

namespace {

// One row of a demo group: heading, then up to two labelled boxes.
struct DemoRow {
    int y;
    // May be empty; the first label then takes over the heading's space.
    Text heading;
    Text firstLabel;
    int firstBox;
    Text secondLabel;
    // 0 means the row has no second label and box.
    int secondBox;
};

// Appends one row on fixed columns, with boxes at 136 and 278, so that the rows of both groups
// line up.
void addRow(std::vector<LayoutItem>& items, const DemoRow& row) {
    if (!row.heading.empty()) items.push_back(label(24, row.y, 50, 24, row.heading));
    // The label ends at 134, 2 px before the box, in either case: it is 54 wide after a heading
    // and 110 wide without one.
    const int firstLabelX = row.heading.empty() ? 24 : 80;
    items.push_back(label(firstLabelX, row.y, 134 - firstLabelX, 24, row.firstLabel));
    items.push_back(control(row.firstBox, 136, row.y, 60, 24, "edit box"));
    if (row.secondBox != 0) {
        items.push_back(label(206, row.y, 70, 24, row.secondLabel));
        items.push_back(control(row.secondBox, 278, row.y, 60, 24, "edit box"));
    }
}

// Uses the box columns of addRow(), with the run button at the second one. The button is 28 high
// and starts 2 above the row, centred on the 24-px box.
void addPeriodRow(std::vector<LayoutItem>& items, int y, int box, int runButton) {
    items.push_back(label(24, y, 110, 24, {"周期：", "Period:"}));
    items.push_back(control(box, 136, y, 60, 24, "edit box: period (ms)"));
    items.push_back(note(200, y, 24, 24, {"ms", "ms"}));
    items.push_back(control(runButton, 278, y - 2, 80, 28, "push button: run/stop"));
}

}  // namespace

// Two groups, each made of box rows, a period row and an explanatory note on the right. Control
// identifiers are unique within a page only: 1022 is the low speed box here but a tool tab on the
// Curve page.
PageLayout demoPage() {
    PageLayout page{179, "Demo page", kPageOrigin, {"演示", "Demonstrations"}, {}};
    auto& items = page.items;
    const Text servo{"舵机", "Servos"};
    const Text id1{"ID1", "ID1"};
    const Text id2{"ID2", "ID2"};

    items.push_back(group(10, 40, 577, 236, {"模式展示示例", "Mode demonstration"}));
    // The rows are 34 apart, which leaves 10 px between the 24-px boxes.
    addRow(items, {70, servo, id1, 1047, id2, 1048});
    addRow(items, {104, {"电机", "Motors"}, id1, 1049, id2, 1050});
    addRow(items, {138, Text{}, {"位置1", "Position 1"}, 1026, {"位置2", "Position 2"}, 1027});
    addRow(items, {172, Text{}, {"低速", "Low speed"}, 1022, {"高速", "High speed"}, 1025});
    addPeriodRow(items, 220, 1046, 1023);
    // Starts at 380, right of the run button's edge at 358. These flags replace the default ones,
    // which centre vertically and do not wrap; a longer text has to fit 190 x 120.
    items.push_back(note(380, 70, 190, 120,
                         {"两台舵机在位置1与位置2之间往复摆动，两台电机交替以高速和低速反向转动。",
                          "Two servos swing between position 1 and position 2 while two motors "
                          "alternate between high speed one way and low speed the other."},
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));

    items.push_back(group(10, 286, 577, 190, {"性能展示示例", "Performance demonstration"}));
    addRow(items, {318, servo, id1, 1024, id2, 1029});
    addPeriodRow(items, 356, 1043, 1028);
    items.push_back(note(380, 318, 190, 80,
                         {"ID1 释放力矩后可用手转动，ID2 跟随 ID1 的位置运动。",
                          "ID1 releases its torque so it can be turned by hand; ID2 follows its "
                          "position."},
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
    return page;
}

}  // namespace Layouts
