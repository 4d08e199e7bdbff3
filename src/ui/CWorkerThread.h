#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CUiInvoker;

// A worker thread of the GUI (the search, the upload) that the program's end can always stop:
// Shutdown() ends its pauses at once, releases the synchronous UI calls it may wait in, and joins.
class CWorkerThread {
public:
    explicit CWorkerThread(CUiInvoker& ui) : m_ui(ui) {}
    ~CWorkerThread() { Shutdown(); }
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Runs body on a new thread; a previous run must have ended (it is joined here).
    void Start(std::function<void()> body);
    bool Running() const { return m_running.load(); }
    // On the worker: sleeps, unless the program is ending.
    void Pause(int milliseconds);
    bool Quitting() const { return m_quit.load(); }
    void Shutdown();

private:
    CUiInvoker& m_ui;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_quit{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    std::thread m_thread;
};
