// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLinkStatistics.h"

// Sorts each monitor row into counters per line rate and, for packets that have an ID and are no
// echo, per ID. Time-outs come in by a separate call, and Reset empties both maps.
uint8_t CLinkStatistics::PerId::ErrorsSeen() const {
    uint8_t seen = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (errorBits[bit]) seen |= static_cast<uint8_t>(1 << bit);
    return seen;
}

void CLinkStatistics::Count(const MonitorRow& monitorRow) {
    const BusRow& row = monitorRow.row;
    PerRate& rate = m_rates[row.baud];
    (row.direction == IBusTap::Direction::kWritten ? rate.written : rate.read) += row.bytes.size();
    if (row.kind == BusRow::Kind::kNoise) rate.noise += row.bytes.size();
    if (row.kind == BusRow::Kind::kXmodem && !row.intact) ++rate.badBlocks;
    if (row.kind != BusRow::Kind::kPacket || monitorRow.echo || !monitorRow.id) return;

    PerId& id = m_ids[*monitorRow.id];
    // A damaged packet counts as neither request nor reply, and its error bits are not read.
    if (!row.intact) {
        ++id.checksumErrors;
    } else if (row.direction == IBusTap::Direction::kWritten) {
        ++id.requests;
    } else {
        ++id.replies;
        // The byte after FF FF ID LEN: 0x05 raises the counters of bits 0 and 2.
        const uint8_t errors = row.bytes[4];
        for (int bit = 0; bit < 8; ++bit)
            if (errors & (1 << bit)) ++id.errorBits[bit];
    }
}

void CLinkStatistics::TimedOut(uint8_t id) { ++m_ids[id].timeouts; }

void CLinkStatistics::Reset() {
    m_ids.clear();
    m_rates.clear();
}
