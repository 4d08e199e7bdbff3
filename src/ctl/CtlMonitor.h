// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl monitor [ID...]`: every packet on the line, decoded as the packet monitor window shows
// it (CPacketMonitor, RowFormat), one row a line, until Ctrl+C (SIGINT or SIGTERM) or --timeout ms.
// Without IDs the port is only listened to: what another master sends and the servos answer. With
// IDs vornakctl asks those servos for their status itself, --hz rounds a second (default 25).
// --plot HOST:PORT streams every servo value the answers on the line carry to PlotJuggler
// (CStatusSniffer, CUdpPlotStream), whoever asked.
// With --json each row is an object: time_ms (a number, ms from the start), wall_clock,
// direction, baud, raw (the bytes in hex), intact, decoded, id and latency_us where there are
// some, and dropped (the bytes the ring could not keep so far); the last object is
// {"rows": N, "dropped": M}.
namespace CtlMonitor {

// Before the port opens: the monitor, which the port's open then taps (CtlInputs::monitor).
int Prepare(const CtlOptions& options, const std::vector<std::string>& args, CtlInputs& inputs, CtlOutput& output);
int Run(CtlContext& ctx, const std::vector<std::string>& args);

}  // namespace CtlMonitor
