// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class CPortOwner;
class CServoCmd;

// Restarts a servo into its boot loader: opens the port at the servo's rate, sends the boot packet
// once the writer has started, and reopens the port at the boot loader's 9600 baud once the packet
// is on the line. The steps are paced by timers, so the window answers meanwhile; a port closed or
// reopened by the user in between ends the restart. finished is called when it ends, whether the
// port opened at 9600 baud or not (the Download page sends its request and empties its log either
// way).
class CBootLoaderRestart : public QObject {
public:
    // The port control's rate box shows the rate the port is open at.
    CBootLoaderRestart(CServoCmd& cmd, CPortOwner& port, QObject* parent);

    void Start(uint8_t id, int rate, std::function<void()> finished);

    // A recovery (no restart: the servo's application does not answer): the port reopened at
    // 9600 baud at once; false when it did not open (a message box has said why). EndRecovery
    // puts it back as it was before: open at its rate, or closed.
    bool OpenForRecovery();
    void EndRecovery();

private:
    void ClosePort();
    bool OpenAt(int rate);

    CServoCmd& m_cmd;
    CPortOwner& m_port;
    int m_rateBeforeRecovery = 0;  // 0: the port was closed
};
