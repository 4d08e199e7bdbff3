// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// What vornakctl does when a signal ends it (Ctrl+C, `timeout`, a closed terminal, a reader of its
// output gone: `vornakctl scan | head -1`): it lets go of the port's exclusive flag, which would
// otherwise outlive it on a pseudo-terminal and keep every later open out, and then ends as the
// signal's default would (the shell sees 128 + the signal). The lock and the device close with
// the process.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT are blocked in every thread and taken by one thread of their
// own (sigtimedwait), so no handler runs at an arbitrary point of another thread and none is
// missed. While a command catches the stop (CCtlInterrupt: record, play, monitor), SIGINT and
// SIGTERM only raise its flag. SIGPIPE goes to the thread that wrote: a handler ends the program.
namespace CtlSignals {

// The program's main calls it first, before any other thread exists, and keeps the thread it
// returns until it returns (its destructor ends it within 10 ms).
[[nodiscard]] std::jthread Install();

// While on, SIGINT and SIGTERM raise the flag instead of ending the program. Catching on clears it.
void Catch(bool on);
bool Caught();

}  // namespace CtlSignals
