// SPDX-License-Identifier: GPL-3.0-or-later
#include "CCtlInterrupt.h"

#include "CtlSignals.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLook{10};  // how soon a signal becomes a stop request

}  // namespace

CCtlInterrupt::CCtlInterrupt(std::optional<std::chrono::milliseconds> limit) {
    // Catching starts before the watcher does, so its first look already reads a flag that the
    // signals raise.
    CtlSignals::Catch(true);
    // Without a limit the end is the clock's last time point, which leaves only a signal to stop
    // the command.
    const auto end = limit ? Clock::now() + *limit : Clock::time_point::max();
    m_watcher = std::jthread([this, end](std::stop_token ending) {
        while (!ending.stop_requested()) {
            if (CtlSignals::Caught() || Clock::now() >= end) {
                m_source.request_stop();
                return;
            }
            std::this_thread::sleep_for(kLook);
        }
    });
}

CCtlInterrupt::~CCtlInterrupt() {
    m_watcher.request_stop();
    // Joined before catching ends, so the watcher no longer reads the flag; the wait is about one
    // kLook at most.
    m_watcher.join();
    CtlSignals::Catch(false);
}
