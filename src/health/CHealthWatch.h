// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "CHealthTracker.h"
#include "CMonitorThread.h"

// The servos' health between the packet monitor's thread, which feeds it, and the thread that
// shows it (the GUI's UI thread): a CHealthTracker under one lock.
//
// Threads: Observe runs on the monitor's thread (it is the CMonitorThread's observer). Servos,
// TakeAlerts, Limits, SetLimits, Clear and Changes may be called on any other thread, typically
// the UI thread's timer: each holds the lock only to copy or set, never while waiting for
// anything, so neither side can hold up the other for longer than one poll's rows take to count.
//
// The GUI calls: Servos() for the health table (worst first), Changes() to repaint only after
// new answers, TakeAlerts() to say each alert once, SetLimits() from the limits the user sets,
// Clear() for the table's clear, and HealthExport with Servos() to save it.
class CHealthWatch : public CMonitorThread::Observer {
public:
    void Observe(const std::vector<MonitorRow>& rows, const CLinkStatistics& statistics) override;

    std::vector<ServoHealth> Servos() const;
    std::vector<HealthAlert> TakeAlerts();
    HealthLimits Limits() const;
    void SetLimits(const HealthLimits& limits);
    void Clear();
    // Counts up whenever what Servos returns may have changed.
    uint64_t Changes() const;

private:
    mutable std::mutex m_lock;  // everything below
    CHealthTracker m_tracker;
    uint64_t m_changes = 0;
};
