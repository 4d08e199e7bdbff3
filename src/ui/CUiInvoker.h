#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "IWorkerWaits.h"

// Runs calls from worker threads on the UI thread: Call waits for its call, like a synchronous
// window message; Post does not wait. Cancel() (UI thread) releases every waiting worker and drops
// the calls not yet run, so joining a worker can never deadlock against a call it is waiting for;
// Renew() then serves the next worker, and the calls of the cancelled one stay dropped.
class CUiInvoker : public IWorkerWaits {
public:
    // context lives on the UI thread.
    explicit CUiInvoker(QObject* context);
    ~CUiInvoker() override;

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
    // Queues call unless cancelled; done (if any) is set under the state's lock once it ran.
    bool Queue(const std::shared_ptr<State>& state, std::function<void()> call,
               std::shared_ptr<bool> done);

    QObject* m_context;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
