// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPeriodicTimer.h"

#include <algorithm>

// Start launches Run on a new thread, Run waits for each due time or a stop, and Stop wakes and
// joins it. One mutex guards the stop flag, the thread handle and the timing figures.
CPeriodicTimer::~CPeriodicTimer() { Stop(); }

void CPeriodicTimer::Start(std::chrono::microseconds period, std::function<void()> tick) {
    Stop();
    std::lock_guard lock(m_mutex);
    m_stop = false;
    m_ticks = 0;
    m_mostLate = {};
    m_lateAtLeast = {};
    m_thread = std::thread(&CPeriodicTimer::Run, this, period, std::move(tick));
}

void CPeriodicTimer::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        // Taking the handle under the lock leaves nothing for a second Stop to join; the join
        // itself happens unlocked, because Run needs the mutex to leave its wait.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable()) thread.join();
}

bool CPeriodicTimer::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_thread.joinable() && !m_stop;
}

CPeriodicTimer::Timing CPeriodicTimer::RunTiming() const {
    std::lock_guard lock(m_mutex);
    Timing timing{m_ticks, {}, m_mostLate, m_lateAtLeast};
    // Eleven ticks enclose ten periods, hence the minus one.
    if (m_ticks > 1) timing.meanPeriod = (m_lastTick - m_firstTick) / (m_ticks - 1);
    return timing;
}

void CPeriodicTimer::Run(std::chrono::microseconds period, std::function<void()> tick) {
    auto due = std::chrono::steady_clock::now() + period;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_wake.wait_until(lock, due, [this] { return m_stop; })) return;
        const auto start = std::chrono::steady_clock::now();
        if (m_ticks++ == 0) m_firstTick = start;
        m_lastTick = start;
        const auto late = start - due;
        m_mostLate = std::max<std::chrono::nanoseconds>(m_mostLate, late);
        // The steps ascend, so a tick 7 ms late counts under 1 and 5 ms, then the loop ends.
        for (size_t i = 0; i < kLateSteps.size() && late >= kLateSteps[i]; ++i) ++m_lateAtLeast[i];
        // Unlocked during the tick, so Stop and RunTiming can take the mutex meanwhile.
        lock.unlock();
        tick();
        lock.lock();
        due += period;
        auto now = std::chrono::steady_clock::now();
        if (due < now) due = now;  // a late tick does not cause a burst
    }
}
