// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSyncHandOver.h"

// Passes one block at a time from the reader to the consumer through a single pending slot guarded
// by m_mutex. A block accepted by Deliver takes its ticket from m_delivered, and the reader sleeps
// until m_done reaches that ticket. Service and Cancel both advance m_done.
void CSyncHandOver::SetWake(Wake wake) {
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

bool CSyncHandOver::HasConsumer() const {
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_wake);
}

bool CSyncHandOver::Deliver(const uint8_t* bytes, int length, Work work) {
    Wake wake;
    uint64_t ticket;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled || !m_wake) return false;
        m_pending.assign(bytes, bytes + length);
        m_work = std::move(work);
        m_hasPending = true;
        ticket = ++m_delivered;
        wake = m_wake;
    }
    // Called without m_mutex, as a wake that ran Service directly would otherwise lock it twice.
    wake();
    std::unique_lock lock(m_mutex);
    m_handled.wait(lock, [&] { return m_done >= ticket || m_cancelled; });
    return m_done >= ticket && !m_cancelled;
}

void CSyncHandOver::Service() {
    std::vector<uint8_t> block;
    Work work;
    uint64_t ticket;
    {
        std::lock_guard lock(m_mutex);
        if (!m_hasPending) return;
        block.swap(m_pending);
        work = std::move(m_work);
        m_hasPending = false;
        ticket = m_delivered;
    }
    // Runs unlocked so that the work may itself call Cancel, which takes the same mutex.
    work(block.data(), static_cast<int>(block.size()));
    {
        std::lock_guard lock(m_mutex);
        // A close and reopen inside the work may already have handed in a newer block: mark only
        // this one as handled.
        if (m_done < ticket) m_done = ticket;
        m_handled.notify_all();
    }
}

void CSyncHandOver::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_hasPending = false;
        m_pending.clear();
        m_work = nullptr;
        // A reader that wakes only after Reopen has cleared m_cancelled still finds its ticket
        // reached and leaves the wait.
        m_done = m_delivered;
        m_handled.notify_all();
    }
}

void CSyncHandOver::Reopen() {
    std::lock_guard lock(m_mutex);
    m_cancelled = false;
}
