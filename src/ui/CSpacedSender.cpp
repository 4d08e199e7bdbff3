// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSpacedSender.h"

#include "CBusSender.h"
#include "ServoPacket.h"

// Send and the end of a pause both lead to SendDue, which sends from the front of the queue until
// a pause starts or nothing is left.
CSpacedSender::CSpacedSender() {
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);  // a coarse timer may end a pause up to 5 % early
    QObject::connect(&m_pause, &QTimer::timeout, [this] { SendDue(); });
}

void CSpacedSender::Send(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                         std::chrono::milliseconds pauseAfter) {
    m_waiting.push_back({id, instruction, std::move(parameters), pauseAfter, m_bus ? m_bus->Session() : 0});
    SendDue();
}

void CSpacedSender::SendDue() {
    while (!m_pause.isActive() && !m_waiting.empty()) {
        Packet packet = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!m_bus || m_bus->Session() != packet.session) continue;
        const auto kind = packet.instruction == ServoPacket::kRead ? CBusSender::Kind::kPoll : CBusSender::Kind::kCommand;
        m_bus->Send(packet.id, packet.instruction, packet.parameters, {kind});
        if (packet.pauseAfter.count() > 0) m_pause.start(packet.pauseAfter);
    }
}

void CSpacedSender::Drop(uint8_t instruction) {
    std::erase_if(m_waiting, [instruction](const Packet& packet) { return packet.instruction == instruction; });
}

void CSpacedSender::Flush() {
    // A pause under way is cut short; those between the packets left are kept by the writer, so
    // the servo gets them as far apart as asked even though nobody waits for the timer.
    if (m_pause.isActive() && !m_waiting.empty() && m_bus) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_pause.remainingTimeAsDuration());
        m_bus->PauseWriter(left);
    }
    m_pause.stop();
    if (!m_waiting.empty()) m_waiting.back().pauseAfter = std::chrono::milliseconds(0);
    while (!m_waiting.empty()) {
        Packet packet = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!m_bus || m_bus->Session() != packet.session) continue;
        const auto kind = packet.instruction == ServoPacket::kRead ? CBusSender::Kind::kPoll : CBusSender::Kind::kCommand;
        m_bus->Send(packet.id, packet.instruction, packet.parameters, {kind, 0, packet.pauseAfter});
    }
}
