// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include "MonitorRow.h"
#include "ServoSample.h"

// The servos' state as whoever drives the line reads it: fed the packet monitor's rows in order,
// it remembers each servo's last READ and decodes the answer to it into the status registers it
// covers (a READ of 36, 8: all five values; of 30, 12: position, speed and load; of 36, 2: the
// position). Answers that do not fit their READ (another size, a broken packet, an echo) give
// nothing. vornakctl monitor --plot streams what it gives.
//
// Threads: one, the thread that polls the monitor.
class CStatusSniffer {
public:
    // The sample this row completes, if any.
    std::optional<ServoSample> OnRow(const MonitorRow& row);

private:
    struct Read {
        int address;
        size_t count;
    };
    std::array<std::optional<Read>, 256> m_reads;
};
