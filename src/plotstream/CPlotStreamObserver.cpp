// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPlotStreamObserver.h"

// Passes the rows to the sniffer in order and streams each completed sample with its answer's
// time.
void CPlotStreamObserver::Observe(const std::vector<MonitorRow>& rows, const CLinkStatistics&) {
    for (const MonitorRow& row : rows)
        if (const auto heard = m_sniffer.OnRow(row)) m_stream.Send(std::span(&heard->sample, 1), heard->when);
}
