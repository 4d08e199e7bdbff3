// SPDX-License-Identifier: GPL-3.0-or-later
#include "CHealthService.h"

#include "CBusTaps.h"

// Feeds the port's traffic to its own monitor from construction to destruction, while a timer
// turns what the watch has gathered into signals.
CHealthService::CHealthService(CBusTaps& taps, QObject* parent) : QObject(parent), m_taps(taps) {
    m_taps.Add(m_monitor.Tap());
    connect(&m_timer, &QTimer::timeout, this, &CHealthService::Tick);
    m_timer.start(kTickMs);
}

CHealthService::~CHealthService() { m_taps.Remove(m_monitor.Tap()); }

void CHealthService::Tick() {
    m_thread.Take(m_rows);
    m_rows.clear();
    // Alerts come before the comparison of counts, whose early return would otherwise hold them
    // back.
    for (const HealthAlert& alert : m_watch.TakeAlerts()) emit Alert(QString::fromStdString(alert.text));
    const uint64_t changes = m_watch.Changes();
    if (changes == m_changes) return;
    m_changes = changes;
    emit Changed();
}
