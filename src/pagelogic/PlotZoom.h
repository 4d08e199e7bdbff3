// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Curve page's zoom: the x step (pixels between two samples, 1..30, the slider's range) and
// the series capacity that goes with it, so that a full series spans 588 pixels.
namespace PlotZoom {

constexpr int kMinStep = 1;
constexpr int kMaxStep = 30;
constexpr int kSpan = 588;

// 588 / x step (integer division); a step outside 1..30 counts as the nearer end.
int Capacity(int xStep);
// One step more (zoom in) or less (zoom out), staying within 1..30.
int ZoomIn(int xStep);
int ZoomOut(int xStep);

}  // namespace PlotZoom
