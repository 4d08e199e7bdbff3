// SPDX-License-Identifier: GPL-3.0-or-later
#include "CUiInvoker.h"

#include <QThread>

#include "CUiDoorbell.h"

// Calls from workers pass through Queue into m_queue, and the doorbell makes the UI thread run
// them in RunPending. Each call carries the State of its run, so Cancel affects that run's calls
// without searching the queue.
CUiInvoker::CUiInvoker(QObject* context)
    : m_context(context), m_doorbell(std::make_unique<CUiDoorbell>([this] { RunPending(); })) {}

CUiInvoker::~CUiInvoker() { Cancel(); }

bool CUiInvoker::OnUiThread() const { return m_context && QThread::currentThread() == m_context->thread(); }

bool CUiInvoker::Queue(Pending pending) {
    {
        std::lock_guard lock(pending.state->mutex);
        if (pending.state->cancelled || !m_context) return false;
    }
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(pending));
    }
    m_doorbell->Ring();
    return true;
}

void CUiInvoker::RunPending() {
    std::deque<Pending> calls;
    {
        std::lock_guard lock(m_queueMutex);
        // Swapping the queue out frees its mutex while the calls run, so workers can go on
        // queueing; their ring brings another RunPending.
        calls.swap(m_queue);
    }
    for (Pending& pending : calls) {
        {
            std::lock_guard lock(pending.state->mutex);
            if (pending.state->cancelled) continue;
        }
        // No lock is held here, so the call may itself use Cancel, which takes the state's mutex.
        pending.call();
        if (!pending.done) continue;
        std::lock_guard lock(pending.state->mutex);
        *pending.done = true;
        pending.state->cv.notify_all();
    }
}

bool CUiInvoker::Call(std::function<void()> call) {
    if (OnUiThread()) {
        call();
        return true;
    }
    auto state = m_state;
    // Shared, because a cancelled worker can return while its entry is still queued.
    auto done = std::make_shared<bool>(false);
    if (!Queue({state, std::move(call), done})) return false;
    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return *done || state->cancelled; });
    return *done;
}

void CUiInvoker::Post(std::function<void()> call) {
    if (OnUiThread()) {
        call();
        return;
    }
    Queue({m_state, std::move(call), nullptr});
}

void CUiInvoker::Cancel() {
    std::lock_guard lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->cv.notify_all();
}

void CUiInvoker::Renew() {
    // Entries still queued keep the old, cancelled State, so RunPending skips them after the new
    // one is in place.
    Cancel();
    m_state = std::make_shared<State>();
}
