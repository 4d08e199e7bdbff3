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
// missed. While a command catches the stop (CCtlInterrupt: record, play, monitor; flash during
// its upload), SIGINT and SIGTERM only raise its flag. SIGPIPE goes to the thread that wrote: a
// handler ends the program. So do a crash's signals (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL),
// in the thread that crashed: their handler lets go of the flag with nothing but system calls,
// hands the signal on to the handler it replaced (AddressSanitizer's report) or raises it again
// under the default, so the program still ends by it, with its core.
namespace CtlSignals {

// The program's main calls it first, before any other thread exists, and keeps the thread it
// returns until it returns (its destructor ends it within 10 ms).
[[nodiscard]] std::jthread Install();

// While on, SIGINT and SIGTERM raise the flag instead of ending the program. Catching on clears it.
void Catch(bool on);
bool Caught();
// Ends the program by the signal caught, as it would have ended at once (nothing when none was).
void EndByCaught();

}  // namespace CtlSignals
