// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "CSerialCom.h"

class CServoCmd;

// One user's handle on the bus: a page, a tool panel, a periodic tick or a task sends through its
// own handle onto the port's one writer, which takes the blocks of all handles in the order they
// were queued. The handle knows how many of its blocks still wait and drops them when its owner
// stops (Stop, window closed); the port's close drops them anyway. It cannot open, close or
// re-rate the port.
//
// What a block is says what leaving a page drops (DropSuperseded): a poll or a read only the page
// wants answered goes (Poll), and of a slider's stream of values (SendStream) all but the newest;
// what the user asked for — a Stop, a setting, a drive command — still reaches the servo
// (SendPacket), and so does the last value the user chose.
//
// Any thread may send and drop; one handle's blocks reach the line in the order they were sent.
// Destroying the handle drops what it still has waiting.
class CBusSender {
public:
    using Kind = CSerialCom::BlockKind;
    using Options = CSerialCom::BlockOptions;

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

    // A command: it reaches the servo unless this handle's blocks are all dropped.
    void SendPacket(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters) {
        Send(id, instruction, parameters, {});
    }
    void SendPacket(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters) {
        SendPacket(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()));
    }
    // A request only this user wants answered: superseded when it leaves.
    void Poll(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters) {
        Send(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()), {Kind::kPoll});
    }
    // One value of a stream (a slider dragged): superseded by the stream's newer values.
    void SendStream(uint32_t stream, uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters) {
        Send(id, instruction, parameters, {Kind::kStream, stream});
    }
    void Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters, Options options);
    // Bytes that are not a servo packet (a boot loader's request, XMODEM blocks), as one block.
    void SendBlock(const uint8_t* bytes, int length);

    // This handle's blocks that the writer has not taken yet.
    size_t Waiting() const;
    // Drops them: nothing of this handle reaches the line after the block being written.
    void Drop();
    // Drops what is superseded (the user leaves): the polls still waiting, and each stream's values
    // but the newest. The commands and the streams' last values stay.
    void DropSuperseded();
    // Drops the stream's values still waiting (a Stop overrides a drag).
    void DropStream(uint32_t stream);
    // The writer pauses this long before it takes the next block (behind this handle's others).
    void PauseWriter(std::chrono::milliseconds pause);
    bool HasPort() const { return m_port != nullptr; }
    // The port's session (see CSerialCom::Session); 0 without a port.
    uint64_t Session() const;

private:
    CServoCmd* m_port;
    uint64_t m_tag;
};
