/*
 * Runs one body at a time on its own thread, with pauses that Shutdown can cut short.
 */
#include "CWorkerThread.h"

#include <chrono>

#include "CUiInvoker.h"

void CWorkerThread::Start(std::function<void()> body) {
    // Waits for the previous body; assigning to a std::thread that is still joinable would
    // terminate the program.
    if (m_thread.joinable()) m_thread.join();
    m_running.store(true);
    m_thread = std::thread([this, body = std::move(body)] {
        body();
        m_running.store(false);
    });
}

void CWorkerThread::Pause(int milliseconds) {
    std::unique_lock lock(m_pauseMutex);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return Quitting(); });
}

void CWorkerThread::Shutdown() {
    {
        // Set under the mutex, so the change cannot slip between Pause's test and its sleep and
        // lose the wake-up.
        std::lock_guard lock(m_pauseMutex);
        m_quit.store(true);
    }
    m_pauseWake.notify_all();
    m_ui.Cancel();
    if (m_thread.joinable()) m_thread.join();
}
