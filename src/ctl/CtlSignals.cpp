// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlSignals.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <iterator>

#include "CSerialCom.h"

namespace CtlSignals {

namespace {

std::atomic<bool> g_catching{false};
std::atomic<int> g_caught{0};  // the signal caught while catching; 0: none
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// A crash: the faults and abort (an uncaught exception, a failed assertion).
constexpr int kFatal[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// What each of them did before: a sanitizer's own handler is passed the signal on.
struct sigaction g_before[std::size(kFatal)];

sigset_t Ending() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
}

// Called by the signal thread (or a command that caught the signal): the signal, unblocked in
// this thread alone with its default action, ends the process.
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

// Async-signal-safe: an ioctl per port held, then the handler that was there before (a
// sanitizer's report), or the default again (SA_RESETHAND): the signal raised here is held until
// the handler returns and then ends the process with its core, and a fault the handler returns
// to happens again under the default.
extern "C" void OnFatal(int signal, siginfo_t* info, void* context) {
    CSerialCom::ReleaseExclusiveForExit();
    for (size_t i = 0; i < std::size(kFatal); ++i) {
        if (kFatal[i] != signal) continue;
        const struct sigaction& before = g_before[i];
        if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
            before.sa_sigaction(signal, info, context);
            return;
        }
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
            before.sa_handler(signal);
            return;
        }
    }
    ::raise(signal);
}

void CatchFatal() {
    for (size_t i = 0; i < std::size(kFatal); ++i) {
        ::sigaction(kFatal[i], nullptr, &g_before[i]);
        if ((g_before[i].sa_flags & SA_SIGINFO) == 0 && g_before[i].sa_handler == SIG_IGN) continue;  // as started
        struct sigaction action {};
        action.sa_sigaction = OnFatal;
        action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;  // a sanitizer's stack for an overflow
        sigemptyset(&action.sa_mask);
        ::sigaction(kFatal[i], &action, nullptr);
    }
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
    CatchFatal();
    return std::jthread([ending](std::stop_token stop) {
        const timespec look{0, 10'000'000};  // how soon the thread sees the program end
        while (!stop.stop_requested()) {
            const int signal = ::sigtimedwait(&ending, nullptr, &look);
            if (signal < 0) continue;
            if ((signal == SIGINT || signal == SIGTERM) && g_catching.load())
                g_caught.store(signal);
            else
                EndBy(signal);
        }
    });
}

void Catch(bool on) {
    if (on) g_caught.store(0);
    g_catching.store(on);
}

bool Caught() { return g_caught.load() != 0; }

void EndByCaught() {
    if (const int signal = g_caught.load()) EndBy(signal);
}

}  // namespace CtlSignals
