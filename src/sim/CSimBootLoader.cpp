// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimBootLoader.h"

#include "Crc16Xmodem.h"

namespace {
// Plays the receiving end of an XMODEM-CRC transfer, one byte at a time. OnByte gathers a block in
// m_block once SOH has come, and CheckBlock judges it when full; outside a block, bytes are
// commands. Good data grows in m_received and moves to m_kept at EOT.
constexpr int kDataOffset = 3;  // after SOH, the block's number and its complement
constexpr int kDataSize = static_cast<int>(XmodemBytes::kData);
}  // namespace

void CSimBootLoader::Enter() {
    m_block.clear();
    m_received.clear();
    m_lastBlock = 0;
    m_blocksHeard = 0;
    m_receiving = false;
    m_cancelHeard = false;
    m_finished = false;
    m_stored = false;
}

std::vector<uint8_t> CSimBootLoader::OnByte(uint8_t byte) {
    if (!m_block.empty()) {
        m_block.push_back(byte);
        if (m_block.size() < kBlockSize) return {};
        // The count goes up before the comparison, so the first block is 1 and a mute block of 0
        // never matches.
        bool muted = ++m_blocksHeard == m_muteBlock;
        std::vector<uint8_t> answer;
        if (!muted) {
            answer.push_back(CheckBlock());
            // Set even when the answer is NAK.
            m_receiving = true;
        }
        m_block.clear();
        return answer;
    }
    const bool cancelled = m_cancelHeard && byte == kCan;
    // Other bytes clear the flag, so only adjacent CANs cancel.
    m_cancelHeard = byte == kCan && !cancelled;
    if (cancelled) {
        Enter();
        return {};
    }
    switch (byte) {
        case kDownloadRequest:
            if (m_receiving) return {};  // inside a transfer: only the next block is awaited
            return {kReady};
        case kSoh:
            m_block.push_back(byte);
            return {};
        case kEot:
            // Must be noted before the move empties m_received.
            m_stored = !m_received.empty();
            if (m_stored) m_kept = std::move(m_received);
            m_finished = true;
            return {kAck};
        default:
            return {};
    }
}

uint8_t CSimBootLoader::CheckBlock() {
    uint8_t number = m_block[1];
    uint16_t crc = static_cast<uint16_t>((m_block[kDataOffset + kDataSize] << 8) |
                                         m_block[kDataOffset + kDataSize + 1]);
    if (static_cast<uint8_t>(number + m_block[2]) != 0xFF ||
        Crc16Xmodem(&m_block[kDataOffset], kDataSize) != crc)
        return kNak;
    // Without the empty check, a first block numbered 0 would pass as a repeat, as m_lastBlock
    // starts at 0.
    if (!m_received.empty() && number == m_lastBlock) return kAck;  // a repeat: our ACK was lost
    // The cast lets block 0 follow block 255.
    if (number != static_cast<uint8_t>(m_lastBlock + 1)) return kNak;
    m_received.insert(m_received.end(), m_block.begin() + kDataOffset,
                      m_block.begin() + kDataOffset + kDataSize);
    m_lastBlock = number;
    return kAck;
}

// Data already stored stays, so the sender can repeat the broken block.
void CSimBootLoader::Break() {
    m_block.clear();
    m_cancelHeard = false;
}
