#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Runs calls from worker threads on the UI thread and waits for them, like a synchronous window
// message. Cancel() (UI thread, at shutdown) releases every waiting worker and drops calls not yet
// run, so joining a worker can never deadlock against a call it is waiting for.
class CUiInvoker {
public:
    // context lives on the UI thread.
    explicit CUiInvoker(QObject* context);
    ~CUiInvoker();

    // Runs call on the UI thread (at once when already there). Returns false when cancelled
    // before the call ran.
    bool Call(std::function<void()> call);
    void Cancel();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool cancelled = false;
    };
    QObject* m_context;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
