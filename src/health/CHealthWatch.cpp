// SPDX-License-Identifier: GPL-3.0-or-later
#include "CHealthWatch.h"

// Puts one mutex around every use of the tracker, so a reader sees a poll's rows counted wholly or
// not at all, and hands out copies instead of references. The change count rises here only if the
// poll altered a servo's health.
void CHealthWatch::Observe(const std::vector<MonitorRow>& rows, const CLinkStatistics& statistics) {
    std::lock_guard lock(m_lock);
    if (m_tracker.Take(rows, statistics)) ++m_changes;
}

std::vector<ServoHealth> CHealthWatch::Servos() const {
    std::lock_guard lock(m_lock);
    return m_tracker.Servos();
}

std::vector<HealthAlert> CHealthWatch::TakeAlerts() {
    std::lock_guard lock(m_lock);
    return m_tracker.TakeAlerts();
}

HealthLimits CHealthWatch::Limits() const {
    std::lock_guard lock(m_lock);
    return m_tracker.Limits();
}

void CHealthWatch::SetLimits(const HealthLimits& limits) {
    std::lock_guard lock(m_lock);
    m_tracker.SetLimits(limits);
    // Counted even when the new limits equal the old ones.
    ++m_changes;
}

void CHealthWatch::Clear() {
    std::lock_guard lock(m_lock);
    m_tracker.Clear();
    ++m_changes;
}

uint64_t CHealthWatch::Changes() const {
    std::lock_guard lock(m_lock);
    return m_changes;
}
