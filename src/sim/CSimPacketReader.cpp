// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimPacketReader.h"

#include "ServoPacket.h"

// Assembles command packets byte by byte: a state machine collects the open packet in m_packet
// from the ID on and returns a Command with the byte that completes it. A finished or dropped
// packet leads back to kIdle, as does Break(). Leftover bytes do no harm, since the next ID
// replaces them.
std::optional<CSimPacketReader::Command> CSimPacketReader::OnByte(uint8_t byte) {
    switch (m_state) {
        case State::kIdle:
            if (byte == ServoPacket::kHeader) m_state = State::kHeader;
            return std::nullopt;
        case State::kHeader:
            m_state = byte == ServoPacket::kHeader ? State::kId : State::kIdle;
            return std::nullopt;
        case State::kId:
            if (byte == ServoPacket::kHeader) return std::nullopt;
            m_packet.assign(1, byte);
            m_state = State::kLen;
            return std::nullopt;
        case State::kLen:
            m_len = byte;
            m_packet.push_back(byte);
            // LEN counts instruction and checksum too, so both exist once the body is complete.
            m_state = byte < 2 ? State::kIdle : State::kBody;
            return std::nullopt;
        case State::kBody:
            m_packet.push_back(byte);
            // LEN 4 completes at 6 stored bytes, ID and LEN included.
            if (m_packet.size() < static_cast<size_t>(m_len) + 2) return std::nullopt;
            break;
    }
    m_state = State::kIdle;
    Command command;
    command.id = m_packet[0];
    command.instruction = m_packet[2];
    command.parameters.assign(m_packet.begin() + 3, m_packet.end() - 1);
    command.checksumOk =
        ServoPacket::Checksum(m_packet.data(), static_cast<int>(m_packet.size()) - 1) ==
        m_packet.back();
    return command;
}

void CSimPacketReader::Break() { m_state = State::kIdle; }
