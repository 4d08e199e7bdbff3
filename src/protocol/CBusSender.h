// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

class CServoCmd;

// One user's handle on the bus: a page, a tool panel, a periodic tick or a task sends through its
// own handle onto the port's one writer, which takes the blocks of all handles in the order they
// were queued. The handle knows how many of its blocks still wait and drops them when its owner
// stops (Stop, page left, window closed); the port's close drops them anyway. It cannot open, close
// or re-rate the port.
//
// Any thread may send and drop; one handle's blocks reach the line in the order they were sent.
// Destroying the handle drops what it still has waiting.
class CBusSender {
public:
    // A handle on port; null: a handle that sends nothing.
    explicit CBusSender(CServoCmd* port = nullptr);
    ~CBusSender();
    CBusSender(const CBusSender&) = delete;
    CBusSender& operator=(const CBusSender&) = delete;

    // Another handle on the same port, with blocks of its own (for a tick or a task of a page).
    CBusSender Sibling() const { return CBusSender(m_port); }
    // A moved-from handle sends nothing; the one assigned to drops its own blocks first.
    CBusSender(CBusSender&& other) noexcept;
    CBusSender& operator=(CBusSender&& other) noexcept;

    void SendPacket(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters);
    void SendPacket(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters) {
        SendPacket(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()));
    }
    // Bytes that are not a servo packet (a boot loader's request, XMODEM blocks), as one block.
    void SendBlock(const uint8_t* bytes, int length);

    // This handle's blocks that the writer has not taken yet.
    size_t Waiting() const;
    // Drops them: nothing of this handle reaches the line after the block being written.
    void Drop();
    bool HasPort() const { return m_port != nullptr; }
    // The port's session (see CSerialCom::Session); 0 without a port.
    uint64_t Session() const;

private:
    CServoCmd* m_port;
    uint64_t m_tag;
};
