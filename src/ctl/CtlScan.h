// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CtlContext.h"

// `vornakctl scan`: every ID of --ids at each rate of --rates (or --rate).
//
// Fast (the default): the quick scan (QuickScan). Paced (--paced): the GUI search's pacing, pings
// queued through the paced writer; each ID found is then asked again alone, as the quick scan
// does, to tell duplicate IDs.
namespace CtlScan {

int Run(CtlContext& ctx);

}  // namespace CtlScan
