// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl scan`: every ID of --ids at each rate of --rates (or --rate).
//
// Fast (the default): one ping at a time, each waiting only for its window at that rate (both
// packets on the line, the longest return delay and a margin) and moving on as soon as the answer
// is complete; a rate at which a broadcast ping draws no byte at all is skipped after one window.
// Paced (--paced): the GUI search's pacing, pings queued through the paced writer.
// Either way each ID found, or at which stray bytes arrived, is asked again alone with a longer
// wait: two servos with one ID answer at once, and their answers collide into checksum errors or
// an overlong reply.
namespace CtlScan {

struct Found {
    uint8_t id;
    uint32_t rate;
    bool duplicate;
    size_t strayBytes;  // in the second look
    size_t answers;     // good answers in the second look
};

int Run(CtlContext& ctx);

}  // namespace CtlScan
