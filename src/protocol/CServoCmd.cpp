#include "CServoCmd.h"

#include <algorithm>
#include <stdexcept>

#include "ServoPacket.h"

CServoCmd::CServoCmd() {
    m_sendBuffer[0] = ServoPacket::kHeader;
    m_sendBuffer[1] = ServoPacket::kHeader;
}

// The worker threads call OnReceiveByte: stop them while this object is still whole.
CServoCmd::~CServoCmd() { Close(); }

void CServoCmd::SendPacket(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                           uint64_t sender) {
    if (parameters.size() > ServoPacket::kMaxParameters)
        throw std::length_error("servo packet: more parameters than LEN can count");
    std::lock_guard lock(m_sendLock);
    uint8_t len = static_cast<uint8_t>(parameters.size() + 2);
    m_sendBuffer[2] = id;
    m_sendBuffer[3] = len;
    m_sendBuffer[4] = instruction;
    std::copy(parameters.begin(), parameters.end(), m_sendBuffer.begin() + 5);
    m_lengthCount = len + 3;
    m_sendBuffer[m_lengthCount] = ServoPacket::Checksum(&m_sendBuffer[2], m_lengthCount - 2);
    QueueBlock(m_lengthCount + 1, m_sendBuffer.data(), sender);
}

void CServoCmd::OnReceiveByte(const uint8_t* byte) {
    if (IServoReceiver* receiver = m_receiver.load()) receiver->OnServoByte(*byte);
}
