// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServoVersion.h"

#include <cstdio>

namespace ServoVersion {

namespace {

// Turns a model code and a firmware byte into text through one table of printf formats. Text and
// ModelName share the lookup in Find, while Number needs no model. Each format must take two ints
// and contain "_%d", the place where ModelName cuts.
struct Model {
    uint8_t code;
    const char* format;
};
constexpr Model kModels[] = {
    {0, "Mirok_%d.%d"},   {1, "Talvin_%d.%d"},       {2, "Pesh_%d.%d"},
    {3, "Drumo_%d.%d"},   {253, "Talvin_QX2_%d.%d"}, {254, "Talvin_QX1_%d.%d"},
};

const Model* Find(uint8_t modelCode) {
    for (const Model& model : kModels)
        if (model.code == modelCode) return &model;
    return nullptr;
}

}  // namespace

std::string Text(uint8_t firmwareVersion, uint8_t modelCode) {
    const Model* model = Find(modelCode);
    if (!model) return {};
    // Below 100, both parts are single digits: 255 reads 5.5.
    const int v = firmwareVersion % 100;
    char text[32];
    std::snprintf(text, sizeof text, model->format, v / 10, v % 10);
    return text;
}

std::string Number(uint8_t firmwareVersion) {
    const int v = firmwareVersion % 100;
    return std::to_string(v / 10) + "." + std::to_string(v % 10);
}

std::string ModelName(uint8_t modelCode) {
    const Model* model = Find(modelCode);
    if (!model) return {};
    std::string format = model->format;
    // Searching for "_%d" rather than "_" keeps underscores inside a name: code 253 gives
    // "Talvin_QX2".
    return format.substr(0, format.find("_%d"));
}

}  // namespace ServoVersion
