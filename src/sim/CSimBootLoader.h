// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "XmodemBytes.h"

// A servo's boot loader, listening at 9600 baud after BOOT. Until the first block of a transfer
// has come, each download request byte 0x64 ('d') is answered with 0x43 ('C'): ready for
// XMODEM-CRC. Then it takes blocks of 133 bytes — SOH, block number, 255 - block number, 128 data
// bytes, CRC-16/XMODEM high byte first — and answers ACK to a good block (a repeat of the previous
// block is acknowledged but not stored again) and NAK to a bad one. Inside a transfer it waits for
// the next block: a download request is not answered, as a receiver past its start answers
// nothing but blocks. EOT is acknowledged and ends the session: the data received becomes the
// kept image (when at least one block arrived) and the servo returns to its application.
//
// Two CANs in a row outside a block are a sender giving up (XMODEM's cancel): the transfer's data
// is dropped, the kept image stays, and the boot loader waits for a download request again. A
// single CAN is taken for noise.
//
// A fault switch for tests: with a mute block n, the n-th block of a session (counted from 1 as
// it arrives, whatever its number) is dropped without an answer, as if lost on the wire.
class CSimBootLoader {
public:
    static constexpr uint32_t kBaud = 9600;
    static constexpr uint8_t kDownloadRequest = XmodemBytes::kRequest;
    static constexpr uint8_t kReady = XmodemBytes::kReady;
    static constexpr uint8_t kSoh = XmodemBytes::kSoh;
    static constexpr uint8_t kEot = XmodemBytes::kEot;
    static constexpr uint8_t kAck = XmodemBytes::kAck;
    static constexpr uint8_t kNak = XmodemBytes::kNak;
    static constexpr uint8_t kCan = XmodemBytes::kCan;
    static constexpr size_t kBlockSize = XmodemBytes::kBlock;

    explicit CSimBootLoader(int muteBlock = 0) : m_muteBlock(muteBlock) {}

    // Starts a fresh session (the previously kept image stays).
    void Enter();
    // A byte heard; returns the answer (empty for none).
    std::vector<uint8_t> OnByte(uint8_t byte);
    // A byte at another speed: a block being received is broken.
    void Break();
    // True once EOT has ended the session.
    bool Finished() const { return m_finished; }
    // True when that session received an image (at least one block): it is the kept image now.
    bool Stored() const { return m_finished && m_stored; }
    const std::vector<uint8_t>& KeptImage() const { return m_kept; }

private:
    uint8_t CheckBlock();

    std::vector<uint8_t> m_block;     // the block being received, SOH first
    std::vector<uint8_t> m_received;  // data of this session
    uint8_t m_lastBlock = 0;          // number of the last block stored
    int m_blocksHeard = 0;            // blocks of this session, the muted one included
    int m_muteBlock = 0;
    bool m_receiving = false;         // a block of this session was taken (not lost on the wire)
    bool m_cancelHeard = false;       // the last byte outside a block was a CAN
    bool m_finished = false;
    bool m_stored = false;
    std::vector<uint8_t> m_kept;
};
