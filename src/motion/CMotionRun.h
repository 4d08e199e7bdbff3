// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>

#include "MotionLine.h"

// One run of the motion engine (a recording, a playback) and its stop. The stop is a
// std::stop_token: whoever holds its std::stop_source (the UI thread, a signal watcher) asks with
// request_stop(), which returns once this run can queue nothing more: the run's packets still
// waiting for the writer are dropped, its waits end at once and so do its requests' (the
// collector is interrupted). So after request_stop() nothing this run queued reaches the line but
// the block the writer is writing. A stop source stops one run: the next run takes a new one.
//
// Threads: built, used and destroyed on the run's thread; the stop comes from any thread (its
// callback runs there). Destroying the run waits for a stop callback that is running, and leaves
// the collector ready for the next requests.
class CMotionRun {
public:
    using Clock = std::chrono::steady_clock;

    CMotionRun(const MotionLine& line, std::stop_token stop);
    ~CMotionRun();
    CMotionRun(const CMotionRun&) = delete;
    CMotionRun& operator=(const CMotionRun&) = delete;

    bool Stopped() const;
    // Sleeps until deadline; false (at once) when the stop has come.
    bool WaitUntil(Clock::time_point deadline);
    // Queues the packet on the line's handle; false, with nothing queued, once the stop has come.
    bool Send(std::span<const uint8_t> packet);

private:
    void Raise();
    struct Raiser {
        CMotionRun* run;
        void operator()() const { run->Raise(); }
    };

    const MotionLine& m_line;
    mutable std::mutex m_lock;  // m_stopped, and the send that must not follow a stop
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::optional<std::stop_callback<Raiser>> m_callback;  // registered once the rest is ready
};
