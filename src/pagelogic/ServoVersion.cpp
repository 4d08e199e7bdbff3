// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServoVersion.h"

#include <cstdio>

namespace ServoVersion {

namespace {

struct Model {
    uint8_t code;
    const char* format;
};
// Each format must take exactly two ints and, filled in, fit the 32 characters of the buffer in
// Text.
constexpr Model kModels[] = {
    {0, "Mirok_%d.%d"},   {1, "Talvin_%d.%d"},       {2, "Pesh_%d.%d"},
    {3, "Drumo_%d.%d"},   {253, "Talvin_QX2_%d.%d"}, {254, "Talvin_QX1_%d.%d"},
};

}  // namespace

std::string Text(uint8_t firmwareVersion, uint8_t modelCode) {
    // Keeps the last two decimal digits, one for each part: 123 becomes 23 and shows as 2.3. A
    // model code missing from the table gives an empty text.
    const int v = firmwareVersion % 100;
    for (const Model& model : kModels) {
        if (model.code != modelCode) continue;
        char text[32];
        std::snprintf(text, sizeof text, model.format, v / 10, v % 10);
        return text;
    }
    return {};
}

}  // namespace ServoVersion
