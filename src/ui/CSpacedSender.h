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
// UI thread; packets still waiting when it is cleared or destroyed are dropped.
class CSpacedSender {
public:
    CSpacedSender();

    // The page's handle on the bus; packets due while it is null are dropped.
    void SetBus(CBusSender* bus) { m_bus = bus; }
    void Send(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
              std::chrono::milliseconds pauseAfter = std::chrono::milliseconds(0));
    // Drops the packets not sent yet and ends the pause (the page is left).
    void Clear();

private:
    struct Packet {
        uint8_t id;
        uint8_t instruction;
        std::vector<uint8_t> parameters;
        std::chrono::milliseconds pauseAfter;
    };
    void SendDue();

    CBusSender* m_bus = nullptr;
    std::deque<Packet> m_waiting;
    QTimer m_pause;
};
