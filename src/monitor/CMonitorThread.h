// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "CLinkStatistics.h"
#include "CPacketMonitor.h"

// The packet monitor's work on a thread of its own: every period it drains the tap's ring, cuts,
// pairs and decodes the rows and counts them, so that a window's thread only takes finished rows
// (Take) and a copy of the statistics. The thread that hands received bytes on (the UI thread
// of the GUI) then spends no time on the monitor beyond showing its rows.
//
// The rows wait for Take, at most kMaxWaiting of them: older ones go first and are counted.
//
// Threads: its own, which alone calls the monitor's Poll and Finish; every method on any other
// thread. The destructor stops and joins it within one period.
class CMonitorThread {
public:
    static constexpr size_t kMaxWaiting = 200000;
    static constexpr std::chrono::milliseconds kDefaultPeriod{40};

    explicit CMonitorThread(CPacketMonitor& monitor, std::chrono::milliseconds period = kDefaultPeriod);
    ~CMonitorThread();
    CMonitorThread(const CMonitorThread&) = delete;
    CMonitorThread& operator=(const CMonitorThread&) = delete;

    // Appends the rows finished since the last call to out.
    void Take(std::vector<MonitorRow>& out);
    // Rows dropped because nobody took them in time.
    uint64_t Dropped() const;
    // The link statistics as of the last poll.
    CLinkStatistics Statistics() const;
    // Starts the statistics afresh (at the next poll).
    void ResetStatistics();

private:
    void Run();

    CPacketMonitor& m_monitor;
    const std::chrono::milliseconds m_period;
    mutable std::mutex m_lock;  // everything below
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_reset = false;
    std::deque<MonitorRow> m_waiting;
    uint64_t m_dropped = 0;
    CLinkStatistics m_statistics;
    std::thread m_thread;  // last: starts once the rest is built
};
