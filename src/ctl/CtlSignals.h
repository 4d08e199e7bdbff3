// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What vornakctl does when a signal ends it (Ctrl+C, `timeout`, a closed terminal, a reader of its
// output gone: `vornakctl scan | head -1`): it lets go of the port's exclusive flag, which would
// otherwise outlive it on a pseudo-terminal and keep every later open out, and then ends as the
// signal's default would (the shell sees 128 + the signal). The lock and the device close with
// the process. `monitor` ends on SIGINT and SIGTERM by itself, and restores these handlers.
namespace CtlSignals {

// For SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE; the program's main calls it once.
void Install();

}  // namespace CtlSignals
