// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// The numbers beside the plot's cross-hair, for a cursor at (x, y) in a plot of width x height
// pixels.
namespace CrossHair {

struct Readout {
    int position;     // cursor height on the 0..1023 scale, drawn at (x − 30, textY)
    int signedValue;  // cursor height on the −1023..1023 scale, drawn at (x + 10, textY)
    int textY;        // y − 15, or y itself near the top (position above 960)
};

// None when the cross-hair is hidden: unless 0 < x ≤ width and 0 < y < height.
std::optional<Readout> At(int x, int y, int width, int height);

}  // namespace CrossHair
