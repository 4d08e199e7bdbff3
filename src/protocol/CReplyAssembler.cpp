// SPDX-License-Identifier: GPL-3.0-or-later
#include "CReplyAssembler.h"

#include "ServoPacket.h"

// Finds packets in a byte stream with little state: two header bytes in a row open one, LEN then
// tells where it ends, and a good checksum hands it to the handler for that LEN.
void CReplyAssembler::SetHandler(uint8_t len, Handler handler) {
    if (len <= kMaxLen) m_handlers[len] = std::move(handler);
}

void CReplyAssembler::Reset() {
    m_inPacket = false;
    m_byteCount = 0;
    m_body.fill(0);
}

int CReplyAssembler::OpenBytes() const {
    if (m_inPacket) return m_byteCount + 2;
    return m_previous == ServoPacket::kHeader ? 1 : 0;
}

void CReplyAssembler::OnByte(uint8_t byte) {
    if (!m_inPacket) {
        if (byte == ServoPacket::kHeader && m_previous == ServoPacket::kHeader) {
            // Forgotten, so the next packet needs two header bytes of its own.
            m_previous = 0;
            m_inPacket = true;
        } else {
            m_previous = byte;
        }
        return;
    }
    m_body[m_byteCount++] = byte;
    // Keeps the index within the body: LEN 20 ends at body[21], its last byte.
    if (m_byteCount == 2 && m_body[1] > kMaxLen) {
        Reset();
        return;
    }
    if (m_byteCount < 2) return;
    int len = m_body[1];
    // LEN 2 is complete at four body bytes: ID, LEN, ERR and checksum.
    if (m_byteCount < len + 2) return;

    if (ServoPacket::Checksum(m_body.data(), len + 1) == m_body[len + 1] && m_handlers[len]) {
        Body packet = m_body;  // a handler may reset the assembler
        Reset();
        m_handlers[len](packet);
        return;
    }
    Reset();
}
