// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "MonitorRow.h"
#include "ServoSample.h"

// The servos' state as whoever drives the line reads it: fed the packet monitor's rows in order,
// it remembers each servo's last READ and decodes the answer to it into the status registers it
// covers (a READ of 36, 8: all five values; of 30, 12: position, speed and load; of 36, 2: the
// position). The monitor pairs every answer with its request, but a request this program wrote is
// told to the monitor only once the write has returned, so its row may come just after its answer:
// an answer to a READ not seen yet waits for the next request row of its servo; when it does not
// fit that READ (an answer to one the tap came too late for), the READ waits for its own answer.
// Answers that do not fit their READ (another size, a broken packet, an echo) give nothing. vornakctl monitor --plot
// streams what it gives.
//
// Threads: one, the thread that polls the monitor.
class CStatusSniffer {
public:
    // The sample this row completes, if any, and when its answer came.
    struct Heard {
        ServoSample sample;
        std::chrono::system_clock::time_point when;
    };
    std::optional<Heard> OnRow(const MonitorRow& row);

private:
    struct Read {
        int address;
        size_t count;
    };
    struct Answer {
        std::vector<uint8_t> parameters;
        std::chrono::system_clock::time_point when;
    };
    static std::optional<Heard> Decode(uint8_t id, const Read& read, const Answer& answer);

    std::array<std::optional<Read>, 256> m_reads;
    std::array<std::optional<Answer>, 256> m_early;  // an answer whose READ's row is still to come
};
