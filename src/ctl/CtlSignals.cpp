// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlSignals.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <ctime>

#include "CSerialCom.h"

namespace CtlSignals {

namespace {

std::atomic<bool> g_catching{false};
std::atomic<bool> g_caught{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

sigset_t Ending() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
}

// Called by the signal thread: the signal, unblocked in this thread alone with its default action,
// ends the process.
void EndBy(int signal) {
    CSerialCom::ReleaseExclusiveForExit();
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signal);
}

// SA_RESETHAND has restored the default on entry; the signal raised again is held until the
// handler returns and then ends the process.
extern "C" void OnBrokenPipe(int signal) {
    CSerialCom::ReleaseExclusiveForExit();
    std::raise(signal);
}

}  // namespace

std::jthread Install() {
    const sigset_t ending = Ending();
    ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    struct sigaction action {};
    action.sa_handler = OnBrokenPipe;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
    return std::jthread([ending](std::stop_token stop) {
        const timespec look{0, 10'000'000};  // how soon the thread sees the program end
        while (!stop.stop_requested()) {
            const int signal = ::sigtimedwait(&ending, nullptr, &look);
            if (signal < 0) continue;
            if ((signal == SIGINT || signal == SIGTERM) && g_catching.load())
                g_caught.store(true);
            else
                EndBy(signal);
        }
    });
}

void Catch(bool on) {
    if (on) g_caught.store(false);
    g_catching.store(on);
}

bool Caught() { return g_caught.load(); }

}  // namespace CtlSignals
