// SPDX-License-Identifier: GPL-3.0-or-later
#include "CServoCmd.h"

#include "ServoPacket.h"

// Ties packet framing and byte delivery to the serial port. SendPacket builds and queues under one
// lock; received bytes go out by two ways, whole reads to the listeners and single bytes to the
// current receiver.
CServoCmd::CServoCmd() = default;

// The worker threads call OnReceiveByte: stop them while this object is still whole.
CServoCmd::~CServoCmd() { Close(); }

void CServoCmd::SendPacket(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                           uint64_t sender, BlockOptions options) {
    std::lock_guard lock(m_sendLock);
    m_sendBuffer = ServoPacket::Build(id, instruction, parameters);  // throws for too many parameters
    QueueBlock(static_cast<int>(m_sendBuffer.size()), m_sendBuffer.data(), sender, options);
}

void CServoCmd::OnReceiveByte(const uint8_t* byte) {
    // Loaded once, so the pointer tested is the one called even if SetReceiver runs in between.
    if (IServoReceiver* receiver = m_receiver.load()) receiver->OnServoByte(*byte);
}

void CServoCmd::OnReceivedOnReader(const uint8_t* bytes, int length) {
    // The same lock guards adding and removing, so a listener that did either from its OnServoByte
    // would block on itself.
    std::lock_guard lock(m_listenerLock);
    for (IServoReceiver* listener : m_listeners)
        if (listener)
            for (int i = 0; i < length; ++i) listener->OnServoByte(bytes[i]);
}

bool CServoCmd::AddListener(IServoReceiver* listener) {
    std::lock_guard lock(m_listenerLock);
    for (IServoReceiver*& slot : m_listeners)
        if (!slot) {
            slot = listener;
            return true;
        }
    return false;
}

void CServoCmd::RemoveListener(IServoReceiver* listener) {
    std::lock_guard lock(m_listenerLock);
    // Clears every match, since a listener added twice holds two slots.
    for (IServoReceiver*& slot : m_listeners)
        if (slot == listener) slot = nullptr;
}
