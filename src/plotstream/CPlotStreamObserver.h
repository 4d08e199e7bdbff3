// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "CMonitorThread.h"
#include "CStatusSniffer.h"
#include "CUdpPlotStream.h"

// The servos' state, as whoever drives the line reads it, to a plotting program: the rows of a
// packet monitor go through a CStatusSniffer on the monitor's thread, and every sample it gives
// goes out on the stream (which never waits). What the Curve page, the Control page, the motion
// window or the register table read is streamed alike, with no packet of its own.
//
// Threads: Observe on the monitor's thread; the stream from any.
class CPlotStreamObserver : public CMonitorThread::Observer {
public:
    explicit CPlotStreamObserver(CUdpPlotStream& stream) : m_stream(stream) {}
    void Observe(const std::vector<MonitorRow>& rows, const CLinkStatistics& statistics) override;

private:
    CUdpPlotStream& m_stream;
    CStatusSniffer m_sniffer;
};
