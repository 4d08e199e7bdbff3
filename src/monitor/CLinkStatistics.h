// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "MonitorRow.h"

// The line's health as the monitor counts it, since it started or since Reset: per ID the
// requests written, replies read, requests whose due answer did not come in time, packets with a
// bad checksum and each error bit the replies carried; per line rate the bytes each way, and of
// those the bytes that formed no packet. Time-outs come from CReplyPairing.
//
// Threads: one consumer thread; no locks (the window reads it on the thread that polls).
class CLinkStatistics {
public:
    struct PerId {
        uint64_t requests = 0;
        uint64_t replies = 0;
        uint64_t timeouts = 0;
        uint64_t checksumErrors = 0;
        std::array<uint64_t, 8> errorBits{};  // replies with bit n of the error byte set
        uint8_t ErrorsSeen() const;           // the bits set in any reply
    };
    struct PerRate {
        uint64_t written = 0;
        uint64_t read = 0;
        uint64_t noise = 0;           // of both, the bytes in noise rows
        uint64_t badBlocks = 0;       // XMODEM blocks with a bad CRC
    };

    void Count(const MonitorRow& row);
    void TimedOut(uint8_t id);
    void Reset();

    const std::map<uint8_t, PerId>& Ids() const { return m_ids; }
    const std::map<uint32_t, PerRate>& Rates() const { return m_rates; }

private:
    std::map<uint8_t, PerId> m_ids;
    std::map<uint32_t, PerRate> m_rates;
};
