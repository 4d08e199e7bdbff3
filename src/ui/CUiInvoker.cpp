#include "CUiInvoker.h"

#include <QThread>

CUiInvoker::CUiInvoker(QObject* context) : m_context(context) {}

CUiInvoker::~CUiInvoker() { Cancel(); }

bool CUiInvoker::Queue(const std::shared_ptr<State>& state, std::function<void()> call,
                       std::shared_ptr<bool> done) {
    {
        std::lock_guard lock(state->mutex);
        if (state->cancelled || !m_context) return false;
    }
    QMetaObject::invokeMethod(
        m_context,
        [state, done = std::move(done), call = std::move(call)] {
            {
                std::lock_guard lock(state->mutex);
                if (state->cancelled) return;
            }
            call();
            if (!done) return;
            std::lock_guard lock(state->mutex);
            *done = true;
            state->cv.notify_all();
        },
        Qt::QueuedConnection);
    return true;
}

bool CUiInvoker::Call(std::function<void()> call) {
    if (m_context && QThread::currentThread() == m_context->thread()) {
        call();
        return true;
    }
    auto state = m_state;
    auto done = std::make_shared<bool>(false);
    if (!Queue(state, std::move(call), done)) return false;
    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return *done || state->cancelled; });
    return *done;
}

void CUiInvoker::Post(std::function<void()> call) {
    if (m_context && QThread::currentThread() == m_context->thread()) {
        call();
        return;
    }
    Queue(m_state, std::move(call), nullptr);
}

void CUiInvoker::Cancel() {
    std::lock_guard lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->cv.notify_all();
}

void CUiInvoker::Renew() {
    Cancel();
    m_state = std::make_shared<State>();
}
