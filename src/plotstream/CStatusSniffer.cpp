// SPDX-License-Identifier: GPL-3.0-or-later
#include "CStatusSniffer.h"

#include <span>
#include <utility>

#include "ServoPacket.h"

std::optional<CStatusSniffer::Heard> CStatusSniffer::Decode(uint8_t id, const Read& read,
                                                            const Answer& answer) {
    if (answer.parameters.size() != read.count) return std::nullopt;
    ServoSample sample = ServoSample::FromRegisters(id, read.address, answer.parameters);
    if (sample.Empty()) return std::nullopt;
    return Heard{sample, answer.when};
}

std::optional<CStatusSniffer::Heard> CStatusSniffer::OnRow(const MonitorRow& row) {
    const std::vector<uint8_t>& bytes = row.row.bytes;
    if (row.row.kind != BusRow::Kind::kPacket || !row.row.intact || row.echo || bytes.size() < 6 ||
        bytes[3] < 2)
        return std::nullopt;
    const uint8_t id = bytes[2];
    const size_t parameters = bytes[3] - 2u;
    if (row.row.direction == IBusTap::Direction::kWritten) {
        m_reads[id].reset();
        const auto early = std::exchange(m_early[id], std::nullopt);
        if (bytes[4] != ServoPacket::kRead || parameters != 2)
            return std::nullopt;  // no READ's answer
        const Read read{bytes[5], bytes[6]};
        if (early)
            if (auto heard = Decode(id, read, *early)) return heard;
        // An early answer that does not fit was another READ's (whose row came before the tap):
        // this READ's own answer is still to come.
        m_reads[id] = read;
        return std::nullopt;
    }
    // Told late, the request may not be paired with its answer yet: the size decides then.
    if (row.instruction && *row.instruction != ServoPacket::kRead) return std::nullopt;
    Answer answer{{bytes.begin() + 5, bytes.begin() + 5 + static_cast<long>(parameters)},
                  row.row.wall};
    if (const auto read = std::exchange(m_reads[id], std::nullopt))
        return Decode(id, *read, answer);
    m_early[id] = std::move(answer);
    return std::nullopt;
}
