// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CtlInputs.h"
#include "CtlOutput.h"

// `vornakctl ports`: the serial ports of the system (PortListing), one a line or one JSON object
// each; nothing is opened. The first word of a line is the device, the second its COM name or
// "-", which the shell completion of --port offers.
namespace CtlPorts {

int Run(const CtlSystem& system, CtlOutput& output);

}  // namespace CtlPorts
