// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowFilter.h"

#include "ServoPacket.h"

namespace {

// A SYNC WRITE that carries a block for the ID: FF FF FE LEN 83 address size (ID data...)...
bool SyncWriteFor(const BusRow& row, uint8_t id) {
    const std::vector<uint8_t>& bytes = row.bytes;
    if (row.kind != BusRow::Kind::kPacket || bytes.size() < 8 || bytes[4] != ServoPacket::kSyncWrite)
        return false;
    const size_t each = size_t{bytes[6]} + 1;
    for (size_t at = 7; at + each < bytes.size(); at += each)
        if (bytes[at] == id) return true;
    return false;
}

}  // namespace

bool RowFilter::Matches(const MonitorRow& row) const {
    if (direction && row.row.direction != *direction) return false;
    if (instruction && row.instruction != instruction) return false;
    if (id && row.id != id && !SyncWriteFor(row.row, *id)) return false;
    return true;
}
