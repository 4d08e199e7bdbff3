// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A periodic timer whose ticks run on a thread of their own, at a steady period (ticks do not
// drift: each is due one period after the previous one was due). Stop() waits until the thread has
// ended; it may be called from any thread but a tick itself.
//
// What a tick may touch: values handed to it before Start (captured copies), atomics and
// snapshots that the owner's thread writes when a field changes, and thread-safe senders such as
// CServoCmd::SendPacket. What it must never do: wait for the thread that calls Stop() (a
// synchronous call into the UI thread, reading a widget, taking a lock that thread holds while it
// stops the timer). Stop() joins the tick thread, so such a wait is a deadlock.
class CPeriodicTimer {
public:
    CPeriodicTimer() = default;
    ~CPeriodicTimer();
    CPeriodicTimer(const CPeriodicTimer&) = delete;
    CPeriodicTimer& operator=(const CPeriodicTimer&) = delete;

    // Starts ticking every period; a running timer is stopped first.
    void Start(std::chrono::microseconds period, std::function<void()> tick);
    void Stop();
    bool IsRunning() const;

    // How the ticks of the present or the last run kept their period, for benchmarks and
    // diagnostics: the ticks so far, the mean time between two of them, the largest delay of a
    // tick's start after the moment it was due, and how many ticks started at least 1, 5, 20 and
    // 100 ms late (lateAtLeast[i] counts the ticks at least kLateSteps[i] late).
    static constexpr std::array<std::chrono::milliseconds, 4> kLateSteps{
        std::chrono::milliseconds(1), std::chrono::milliseconds(5), std::chrono::milliseconds(20),
        std::chrono::milliseconds(100)};
    struct Timing {
        uint64_t ticks = 0;
        std::chrono::nanoseconds meanPeriod{0};
        std::chrono::nanoseconds mostLate{0};
        std::array<uint64_t, kLateSteps.size()> lateAtLeast{};
    };
    Timing RunTiming() const;

private:
    void Run(std::chrono::microseconds period, std::function<void()> tick);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
    uint64_t m_ticks = 0;
    std::chrono::steady_clock::time_point m_firstTick;
    std::chrono::steady_clock::time_point m_lastTick;
    std::chrono::nanoseconds m_mostLate{0};
    std::array<uint64_t, kLateSteps.size()> m_lateAtLeast{};
};
