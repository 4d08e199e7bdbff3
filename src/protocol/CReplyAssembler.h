// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>

// Turns received bytes into checked status packets and dispatches each good packet by its LEN.
// Every receiver holds its own assembler with its own LEN -> handler table.
//
// A packet starts with two 0xFF bytes seen while no packet is open; the next byte is the ID
// whatever its value, then LEN (above kMaxLen resets at once), ERR, parameters and checksum.
// While a packet is open every byte is data. A bad checksum or a LEN without handler drops the
// packet silently.
class CReplyAssembler {
public:
    static constexpr int kMaxLen = 20;
    static constexpr int kBodySize = kMaxLen + 2;  // ID, LEN, ERR, parameters, checksum
    using Body = std::array<uint8_t, kBodySize>;
    // body[0] = ID, body[1] = LEN, body[2] = ERR, body[3 .. LEN] = parameters.
    using Handler = std::function<void(const Body& body)>;

    void SetHandler(uint8_t len, Handler handler);
    void OnByte(uint8_t byte);
    // Closes an open packet and zeroes the body; the previous byte is kept.
    void Reset();

    int ByteCount() const { return m_byteCount; }
    bool InPacket() const { return m_inPacket; }
    // The bytes taken for a packet not complete yet, its two header bytes included (one where
    // only the first 0xFF has come).
    int OpenBytes() const;

private:
    int m_byteCount = 0;
    Body m_body{};
    uint8_t m_previous = 0;
    bool m_inPacket = false;
    std::array<Handler, kMaxLen + 1> m_handlers;
};
