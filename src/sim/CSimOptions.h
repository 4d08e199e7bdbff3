// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimServoConfig.h"

// The command line of vornak-sim.
struct CSimOptions {
    std::vector<SimServoConfig> servos = DefaultServos();
    std::optional<int> com;        // --com N: register as COM N
    std::optional<std::string> link;  // --link PATH: symlink to the device
    bool trace = false;
    uint64_t seed = 1;
    bool echo = false;                    // --echo: the adapter hears its own transmission
    std::chrono::milliseconds latency{0};  // --latency MS: a USB adapter's latency timer
    unsigned corruptOneIn = 0;            // --corrupt N: one byte in N on the wire corrupted
    bool help = false;
    bool version = false;  // --version

    // IDs 1-4 at 1000000 (the Demo page's four servos), 5 at 115200 and 6 at 57600 (something for
    // the all-rates search to find at other rates); all model 1, firmware 23, position 512.
    static std::vector<SimServoConfig> DefaultServos();
    static std::string Help();
    // None with a message in *error for a bad command line.
    static std::optional<CSimOptions> Parse(const std::vector<std::string>& arguments,
                                            std::string* error);
};
