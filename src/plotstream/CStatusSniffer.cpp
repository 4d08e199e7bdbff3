// SPDX-License-Identifier: GPL-3.0-or-later
#include "CStatusSniffer.h"

#include <span>
#include <utility>

#include "ServoPacket.h"

std::optional<ServoSample> CStatusSniffer::OnRow(const MonitorRow& row) {
    const std::vector<uint8_t>& bytes = row.row.bytes;
    if (row.row.kind != BusRow::Kind::kPacket || !row.row.intact || row.echo || bytes.size() < 6 ||
        bytes[3] < 2)
        return std::nullopt;
    const uint8_t id = bytes[2];
    const size_t parameters = bytes[3] - 2u;
    if (row.row.direction == IBusTap::Direction::kWritten) {
        if (bytes[4] == ServoPacket::kRead && parameters == 2)
            m_reads[id] = Read{bytes[5], bytes[6]};
        else
            m_reads[id].reset();  // another request: its answer is no READ's
        return std::nullopt;
    }
    const auto read = std::exchange(m_reads[id], std::nullopt);
    if (!read || row.instruction != ServoPacket::kRead || parameters != read->count)
        return std::nullopt;
    ServoSample sample =
        ServoSample::FromRegisters(id, read->address, std::span(bytes).subspan(5, parameters));
    if (sample.Empty()) return std::nullopt;
    return sample;
}
