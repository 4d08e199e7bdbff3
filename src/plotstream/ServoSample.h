// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

// One servo's state at one moment, as far as it was read: a READ of Present Position alone gives
// the position, a READ of 36..43 everything. Streamed to a plotting program (CUdpPlotStream),
// taken from the line (CStatusSniffer) and from the motion recorder.
struct ServoSample {
    uint8_t id = 0;
    std::optional<int> position;     // 0..1023
    std::optional<int> speed;        // signed, as the pages show it
    std::optional<int> load;         // signed
    std::optional<double> voltage;   // volts
    std::optional<int> temperature;  // °C

    // The values among bytes read from firstAddress on (a READ's answer): each register that lies
    // wholly within them.
    static ServoSample FromRegisters(uint8_t id, int firstAddress, std::span<const uint8_t> bytes);
    bool Empty() const { return !position && !speed && !load && !voltage && !temperature; }
};
