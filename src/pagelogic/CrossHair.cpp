// SPDX-License-Identifier: GPL-3.0-or-later
#include "CrossHair.h"

namespace CrossHair {

std::optional<Readout> At(int x, int y, int width, int height) {
    if (x <= 0 || x > width || y <= 0 || y >= height) return std::nullopt;
    int a = ((height - y) * 1024) / height;
    a += (a - 100) / -100;  // truncates towards zero, as every division here
    const int b = ((height / 2 - y) * 2048) / height;
    return Readout{a, b, a > 960 ? y : y - 15};
}

}  // namespace CrossHair
