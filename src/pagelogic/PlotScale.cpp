// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotScale.h"

namespace PlotScale {

namespace {

// The range is the value span times the 32 pixel cell (32768 = 32 · 1024), so i needs no further
// factor. Height 320 gives 10 marks in steps of 102, from 0 to 918. The height check also prevents
// a division by zero.
std::vector<Mark> Scale(int height, int range, int offset) {
    std::vector<Mark> marks;
    if (height <= 0) return marks;
    const int rows = height / kCell;
    for (int i = 0; i < rows; ++i)
        marks.push_back({height - kCell * i, i * (range / height) + offset});
    return marks;
}

}  // namespace

std::vector<int> HorizontalLines(int height) {
    std::vector<int> lines;
    if (height <= 0) return lines;
    // Runs one line further than the scales: height 100 gives lines at 100, 68, 36 and 4, but
    // three marks.
    for (int i = 0; i <= height / kCell; ++i) lines.push_back(height - kCell * i);
    return lines;
}

std::vector<int> VerticalLines(int width) {
    std::vector<int> lines;
    for (int k = 1; k <= width / kCell; ++k) lines.push_back(kCell * k - 10);
    return lines;
}

std::vector<Mark> LeftScale(int height) { return Scale(height, 32768, 0); }

std::vector<Mark> RightScale(int height) { return Scale(height, 65536, -1023); }

}  // namespace PlotScale
