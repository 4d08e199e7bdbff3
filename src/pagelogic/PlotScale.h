// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// The plot's dotted grid and its two value scales, for a plot of width x height pixels in its own
// client coordinates (top left at 0, 0). Grid cells are 32 pixels; a plot less than one cell high
// has no scale texts, one of no height no grid at all.
namespace PlotScale {

constexpr int kCell = 32;

// One scale text: the grid line y it stands on and its value.
struct Mark {
    int y;
    int value;
};

// y of each horizontal grid line, from the bottom up: height − 32·i for i = 0..height / 32.
std::vector<int> HorizontalLines(int height);
// x of each vertical grid line: 32·k − 10 for k = 1..width / 32.
std::vector<int> VerticalLines(int width);
// The position scale (left, drawn at (0, y − 15)): i × (32768 / height) for i = 0..rows − 1.
std::vector<Mark> LeftScale(int height);
// The signed scale (right, right-aligned in the box from (width − 50, y − 15) to (width, y)):
// i × (65536 / height) − 1023 for i = 0..rows − 1.
std::vector<Mark> RightScale(int height);

}  // namespace PlotScale
