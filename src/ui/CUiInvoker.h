// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "IWorkerWaits.h"

class CUiDoorbell;

// Runs calls from worker threads on the UI thread: Call waits for its call, like a synchronous
// window message; Post does not. Calls run in the order they were made. Cancel() (UI thread)
// releases every waiting worker and drops the calls not yet run, so joining a worker can never
// deadlock against a call it is waiting for; Renew() then serves the next worker, and the calls of
// the cancelled one stay dropped. The calls wait in a queue of the invoker's own (guarded by a
// standard mutex) and a doorbell wakes the UI thread for them.
class CUiInvoker : public IWorkerWaits {
public:
    // Created on the UI thread; context lives there.
    explicit CUiInvoker(QObject* context);
    ~CUiInvoker() override;
    CUiInvoker(const CUiInvoker&) = delete;
    CUiInvoker& operator=(const CUiInvoker&) = delete;

    // Runs call on the UI thread (at once when already there). Returns false when cancelled
    // before the call ran.
    bool Call(std::function<void()> call);
    // Queues call for the UI thread in order with the other calls, without waiting for it.
    void Post(std::function<void()> call);
    void Cancel() override;
    // Only while no worker uses the invoker (after its thread has been joined).
    void Renew() override;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool cancelled = false;
    };
    struct Pending {
        std::shared_ptr<State> state;
        std::function<void()> call;
        std::shared_ptr<bool> done;  // null for a posted call
    };
    // Queues a call unless its run is cancelled.
    bool Queue(Pending pending);
    // UI thread: runs the calls queued so far.
    void RunPending();
    bool OnUiThread() const;

    QObject* m_context;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::mutex m_queueMutex;
    std::deque<Pending> m_queue;
    std::unique_ptr<CUiDoorbell> m_doorbell;
};
