// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlSignals.h"

#include <csignal>

#include "CSerialCom.h"

namespace CtlSignals {

namespace {

// SA_RESETHAND has restored the default on entry; the signal raised again is held until the
// handler returns and then ends the process.
extern "C" void OnEndingSignal(int signal) {
    CSerialCom::ReleaseExclusiveForExit();
    std::raise(signal);
}

}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

}  // namespace CtlSignals
