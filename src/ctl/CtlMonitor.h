// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "CtlContext.h"

// `vornakctl monitor`: every packet on the line, decoded as the packet monitor window shows it
// (CPacketMonitor, RowFormat), one row a line, until Ctrl+C (SIGINT or SIGTERM) or --timeout ms.
// The port is only listened to: what another master sends and the servos answer. With --json
// each row is an object: time_ms (a number, ms from the start), wall_clock, direction, baud, raw
// (the bytes in hex), intact, decoded, id and latency_us where there are some, and dropped (the
// bytes the ring could not keep so far); the last object is {"rows": N, "dropped": M}.
namespace CtlMonitor {

int Run(CtlContext& ctx);
// Raised by the signal handler; Run ends at its next poll. Tests may raise it too.
extern std::atomic<bool> g_stop;

}  // namespace CtlMonitor
