// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "IWorkerWaits.h"

// A worker thread (the search, the upload) that its owner can always end: Cancel() ends its
// pauses at once, releases the calls into other threads it may wait in, and joins. A cancelled run
// sees Cancelled() and should leave without touching anything shared; the next Start begins anew.
class CWorkerThread {
public:
    explicit CWorkerThread(IWorkerWaits& waits) : m_waits(waits) {}
    ~CWorkerThread() { Cancel(); }
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Runs body on a new thread. A previous run that is still going is cancelled and joined first,
    // so nothing of it happens after Start has begun the new run.
    void Start(std::function<void()> body);
    bool Running() const { return m_running.load(); }
    // Cancels the run (if any) and waits until its thread has ended. Not from the worker itself.
    void Cancel();

    // On the worker: sleep for a time or until a moment, unless the run is cancelled.
    void Pause(int milliseconds) { PauseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)); }
    void PauseUntil(std::chrono::steady_clock::time_point deadline);
    bool Cancelled() const { return m_cancelled.load(); }

private:
    IWorkerWaits& m_waits;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    std::thread m_thread;
};
