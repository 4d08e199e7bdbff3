#include "CSpacedSender.h"

#include "CBusSender.h"

CSpacedSender::CSpacedSender() {
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);  // a coarse timer may end a pause up to 5 % early
    QObject::connect(&m_pause, &QTimer::timeout, [this] { SendDue(); });
}

void CSpacedSender::Send(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                         std::chrono::milliseconds pauseAfter) {
    m_waiting.push_back({id, instruction, std::move(parameters), pauseAfter});
    SendDue();
}

void CSpacedSender::SendDue() {
    while (!m_pause.isActive() && !m_waiting.empty()) {
        Packet packet = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!m_bus) continue;
        m_bus->SendPacket(packet.id, packet.instruction, packet.parameters);
        if (packet.pauseAfter.count() > 0) m_pause.start(packet.pauseAfter);
    }
}

void CSpacedSender::Clear() {
    m_pause.stop();
    m_waiting.clear();
}
