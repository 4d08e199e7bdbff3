// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSpacedSender.h"

#include "CBusSender.h"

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
        // A packet from an ended session is skipped without starting its pause, so it does not
        // delay the next.
        if (!m_bus || m_bus->Session() != packet.session) continue;
        m_bus->SendPacket(packet.id, packet.instruction, packet.parameters);
        // After a packet with a 20 ms pause, the loop ends here and the timer resumes it 20 ms
        // later.
        if (packet.pauseAfter.count() > 0) m_pause.start(packet.pauseAfter);
    }
}

void CSpacedSender::Drop(uint8_t instruction) {
    std::erase_if(m_waiting, [instruction](const Packet& packet) { return packet.instruction == instruction; });
}

void CSpacedSender::Flush() {
    m_pause.stop();
    // A pause left in place would restart the timer and hold back the packets behind it.
    for (auto& packet : m_waiting) packet.pauseAfter = std::chrono::milliseconds(0);
    SendDue();
}
