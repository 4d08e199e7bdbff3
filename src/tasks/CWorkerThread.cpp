// SPDX-License-Identifier: GPL-3.0-or-later
#include "CWorkerThread.h"

// Runs one body at a time: the old thread is joined before the flags are reset, so it cannot
// mistake the reset for its own.
void CWorkerThread::Start(std::function<void()> body) {
    Cancel();
    m_cancelled.store(false);
    m_waits.Renew();
    m_running.store(true);
    m_thread = std::thread([this, body = std::move(body)] {
        body();
        m_running.store(false);
    });
}

void CWorkerThread::PauseUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_pauseMutex);
    m_pauseWake.wait_until(lock, deadline, [this] { return Cancelled(); });
}

void CWorkerThread::Cancel() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_pauseMutex);
        // Set under the pause mutex, so a pause cannot miss the wake-up between checking the flag
        // and sleeping.
        m_cancelled.store(true);
    }
    m_pauseWake.notify_all();
    m_waits.Cancel();
    m_thread.join();
}
