// SPDX-License-Identifier: GPL-3.0-or-later
#include "CCtlInterrupt.h"

#include <atomic>
#include <csignal>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLook{10};  // how soon a signal becomes a stop request

std::atomic<bool> g_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnSignal(int) { g_signalled.store(true); }

}  // namespace

CCtlInterrupt::CCtlInterrupt(std::optional<std::chrono::milliseconds> limit) {
    g_signalled.store(false);
    struct sigaction raise {};
    raise.sa_handler = OnSignal;
    sigemptyset(&raise.sa_mask);
    ::sigaction(SIGINT, &raise, &m_previousInt);
    ::sigaction(SIGTERM, &raise, &m_previousTerm);
    const auto end = limit ? Clock::now() + *limit : Clock::time_point::max();
    m_watcher = std::jthread([this, end](std::stop_token ending) {
        while (!ending.stop_requested()) {
            if (g_signalled.load() || Clock::now() >= end) {
                m_source.request_stop();
                return;
            }
            std::this_thread::sleep_for(kLook);
        }
    });
}

CCtlInterrupt::~CCtlInterrupt() {
    m_watcher.request_stop();
    m_watcher.join();
    ::sigaction(SIGINT, &m_previousInt, nullptr);
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
}

bool CCtlInterrupt::Signalled() const { return g_signalled.load(); }

void CCtlInterrupt::Raise() { OnSignal(SIGINT); }
