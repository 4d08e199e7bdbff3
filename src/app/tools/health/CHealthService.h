// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

#include "CHealthWatch.h"
#include "CMonitorThread.h"
#include "CPacketMonitor.h"

class CBusTaps;

// The servos' health, watched from the program's start: a packet monitor of its own on the
// port's taps (nothing is sent for it), each poll's rows counted by a CHealthWatch on the
// monitor's thread. Twice a second, on the UI thread, it drops the rows (only the counts are
// kept), says each new alert once (Alert) and, when the counts moved, that the table may have
// changed (Changed).
class CHealthService : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 500;

    CHealthService(CBusTaps& taps, QObject* parent);
    ~CHealthService() override;

    CHealthWatch& Watch() { return m_watch; }

signals:
    void Alert(const QString& text);
    void Changed();

private:
    void Tick();

    CBusTaps& m_taps;
    CPacketMonitor m_monitor;
    CHealthWatch m_watch;
    CMonitorThread m_thread{m_monitor, CMonitorThread::kDefaultPeriod, &m_watch};  // after what it uses
    QTimer m_timer;
    uint64_t m_changes = 0;
    std::vector<MonitorRow> m_rows;  // taken and dropped each tick
};
