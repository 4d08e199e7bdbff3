// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

class CBusSender;

// Sends a page's packets in the order asked, each after the pause the one before it asked for,
// without blocking the UI thread: a packet asked for while a pause runs waits its turn, so that
// a read asked for during a series of paced writes goes out after the last of them. Lives on the
// UI thread. Packets belong to the port session in which they were asked for: those still waiting
// when that session ends (the port closed or reopened, a search) are dropped, as are those
// waiting when it is cleared or destroyed.
class CSpacedSender {
public:
    CSpacedSender();

    // The page's handle on the bus; packets due while it is null are dropped.
    void SetBus(CBusSender* bus) { m_bus = bus; }
    void Send(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
              std::chrono::milliseconds pauseAfter = std::chrono::milliseconds(0));
    // Drops the packets of that instruction not sent yet.
    void Drop(uint8_t instruction);
    // Hands the packets not sent yet to the writer at once (the window closes), which keeps their
    // pauses between them.
    void Flush();

private:
    struct Packet {
        uint8_t id;
        uint8_t instruction;
        std::vector<uint8_t> parameters;
        std::chrono::milliseconds pauseAfter;
        uint64_t session;
    };
    void SendDue();

    CBusSender* m_bus = nullptr;
    std::deque<Packet> m_waiting;
    QTimer m_pause;
};
