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
// The rows wait for Take, at most kMaxWaiting of them: older ones go first and are counted. An
// observer named at construction (the servos' health) sees each poll's rows first.
//
// Threads: its own, which alone calls the monitor's Poll and Finish and the observer; every
// method on any other thread. The destructor stops and joins it within one period.
class CMonitorThread {
public:
    static constexpr size_t kMaxWaiting = 200000;
    static constexpr std::chrono::milliseconds kDefaultPeriod{40};
    static constexpr const char* kThreadName = "vornak-monitor";  // as ps and debuggers show it

    // Sees the rows of every poll, and the statistics after it, on the monitor's thread. It must
    // not wait for the thread that takes the rows: it holds up the next poll.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void Observe(const std::vector<MonitorRow>& rows, const CLinkStatistics& statistics) = 0;
    };

    explicit CMonitorThread(CPacketMonitor& monitor, std::chrono::milliseconds period = kDefaultPeriod,
                            Observer* observer = nullptr);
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
    Observer* const m_observer;
    mutable std::mutex m_lock;  // everything below
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_reset = false;
    std::deque<MonitorRow> m_waiting;
    uint64_t m_dropped = 0;
    CLinkStatistics m_statistics;
    std::thread m_thread;  // last: starts once the rest is built
};
