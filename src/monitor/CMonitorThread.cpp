// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMonitorThread.h"

#include <pthread.h>

#include <algorithm>
#include <iterator>

// Runs a packet monitor on its own thread: each period Run polls it, shows the new rows to the
// observer, then moves them under m_lock into a bounded queue that Take empties. Polling and
// observing happen outside the lock, so callers of the other methods don't wait for them.
// Destruction ends the loop and discards rows not yet taken.
CMonitorThread::CMonitorThread(CPacketMonitor& monitor, std::chrono::milliseconds period, Observer* observer)
    : m_monitor(monitor), m_period(period), m_observer(observer), m_thread([this] { Run(); }) {
    ::pthread_setname_np(m_thread.native_handle(), kThreadName);
}

CMonitorThread::~CMonitorThread() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between Run's test of
        // m_stop and its wait.
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CMonitorThread::Run() {
    std::vector<MonitorRow> rows;
    auto due = CPacketMonitor::Clock::now();
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            due += m_period;
            if (m_wake.wait_until(lock, due, [this] { return m_stop; })) return;
            // The monitor's own counters are touched on this thread only, so a reset asked for
            // elsewhere waits as a flag until here.
            if (m_reset) {
                m_monitor.ResetStatistics();
                m_reset = false;
            }
        }
        m_monitor.Poll(CPacketMonitor::Clock::now(), rows);
        if (m_observer) m_observer->Observe(rows, m_monitor.Statistics());
        std::lock_guard lock(m_lock);
        m_waiting.insert(m_waiting.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        rows.clear();
        if (m_waiting.size() > kMaxWaiting) {
            // The oldest rows go first: with 200050 waiting, 50 are erased and m_dropped grows by
            // 50.
            const size_t excess = m_waiting.size() - kMaxWaiting;
            m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(excess));
            m_dropped += excess;
        }
        if (!m_reset) m_statistics = m_monitor.Statistics();  // else it stays reset until the next poll
        // A late poll (a busy machine) does not make the next ones come at once.
        due = std::max(due, CPacketMonitor::Clock::now() - m_period);
    }
}

void CMonitorThread::Take(std::vector<MonitorRow>& out) {
    std::lock_guard lock(m_lock);
    out.insert(out.end(), std::make_move_iterator(m_waiting.begin()), std::make_move_iterator(m_waiting.end()));
    m_waiting.clear();
}

uint64_t CMonitorThread::Dropped() const {
    std::lock_guard lock(m_lock);
    return m_dropped;
}

CLinkStatistics CMonitorThread::Statistics() const {
    std::lock_guard lock(m_lock);
    return m_statistics;
}

void CMonitorThread::ResetStatistics() {
    std::lock_guard lock(m_lock);
    m_reset = true;
    // Clearing the copy at once lets a caller read zeros before the next poll.
    m_statistics.Reset();
}
