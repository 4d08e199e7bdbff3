#pragma once

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

class CServoCmd;

// Sends a page's packets in the order asked, each after the pause the one before it asked for,
// without blocking the UI thread: a packet asked for while a pause runs waits its turn, so that
// a read asked for during a series of paced writes goes out after the last of them. Lives on the
// UI thread; packets still waiting when it is destroyed are dropped.
class CSpacedSender {
public:
    CSpacedSender();

    // The command object; packets due while it is null are dropped.
    void SetCommand(CServoCmd* cmd) { m_cmd = cmd; }
    void Send(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
              std::chrono::milliseconds pauseAfter = std::chrono::milliseconds(0));

private:
    struct Packet {
        uint8_t id;
        uint8_t instruction;
        std::vector<uint8_t> parameters;
        std::chrono::milliseconds pauseAfter;
    };
    void SendDue();

    CServoCmd* m_cmd = nullptr;
    std::deque<Packet> m_waiting;
    QTimer m_pause;
};
