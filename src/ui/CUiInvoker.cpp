#include "CUiInvoker.h"

#include <QThread>

CUiInvoker::CUiInvoker(QObject* context) : m_context(context) {}

CUiInvoker::~CUiInvoker() { Cancel(); }

bool CUiInvoker::Call(std::function<void()> call) {
    if (m_context && QThread::currentThread() == m_context->thread()) {
        call();
        return true;
    }
    auto state = m_state;
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard lock(state->mutex);
        if (state->cancelled || !m_context) return false;
    }
    QMetaObject::invokeMethod(
        m_context,
        [state, done, call = std::move(call)] {
            {
                std::lock_guard lock(state->mutex);
                if (state->cancelled) return;
            }
            call();
            std::lock_guard lock(state->mutex);
            *done = true;
            state->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return *done || state->cancelled; });
    return *done;
}

void CUiInvoker::Cancel() {
    std::lock_guard lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->cv.notify_all();
}
