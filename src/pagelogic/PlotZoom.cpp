// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotZoom.h"

#include <algorithm>

namespace PlotZoom {

// Clamping first keeps the divisor from being 0; step 1 gives 588 samples, step 30 gives 19.
int Capacity(int xStep) { return kSpan / std::clamp(xStep, kMinStep, kMaxStep); }

int ZoomIn(int xStep) { return std::clamp(xStep + 1, kMinStep, kMaxStep); }

int ZoomOut(int xStep) { return std::clamp(xStep - 1, kMinStep, kMaxStep); }

}  // namespace PlotZoom
