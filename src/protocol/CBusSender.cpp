// SPDX-License-Identifier: GPL-3.0-or-later
#include "CBusSender.h"

#include <utility>

#include "CServoCmd.h"

// Passes each call on to the port with the tag that marks this handle's blocks, so that they can
// be counted and dropped apart from those of other handles. A move hands over port and tag
// together, and the blocks still waiting with them. Without a port, sending and dropping do
// nothing.
CBusSender::CBusSender(CServoCmd* port) : m_port(port), m_tag(CSerialCom::NewSenderTag()) {}

CBusSender::CBusSender(CBusSender&& other) noexcept : m_port(other.m_port), m_tag(other.m_tag) {
    // Otherwise the destructor of other would drop the blocks that now belong here.
    other.m_port = nullptr;
}

CBusSender& CBusSender::operator=(CBusSender&& other) noexcept {
    if (this != &other) {
        // Needs the old port and tag, so it comes before both are overwritten.
        Drop();
        m_port = std::exchange(other.m_port, nullptr);
        m_tag = other.m_tag;
    }
    return *this;
}

CBusSender::~CBusSender() { Drop(); }

void CBusSender::Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters, Options options) {
    if (m_port) m_port->SendPacket(id, instruction, parameters, m_tag, options);
}

void CBusSender::SendBlock(const uint8_t* bytes, int length) {
    if (m_port) m_port->QueueBlock(length, bytes, m_tag);
}

size_t CBusSender::Waiting() const { return m_port ? m_port->QueuedBlocks(m_tag) : 0; }

void CBusSender::Drop() {
    if (m_port) m_port->DropBlocks(m_tag);
}

void CBusSender::DropSuperseded() {
    if (m_port) m_port->DropSuperseded(m_tag);
}

void CBusSender::DropStream(uint32_t stream) {
    if (m_port) m_port->DropStream(m_tag, stream);
}

void CBusSender::PauseWriter(std::chrono::milliseconds pause) {
    // A block without bytes that carries only the pause; Drop removes it like the others.
    if (m_port) m_port->QueueBlock(0, nullptr, m_tag, {Kind::kCommand, 0, pause});
}

uint64_t CBusSender::Session() const { return m_port ? m_port->Session() : 0; }
