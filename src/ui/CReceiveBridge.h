// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

class CServoCmd;
class CUiDoorbell;

// Delivers the command object's received bytes on the UI thread: the reader thread hands each
// block over synchronously and waits while the UI thread gives the bytes, one at a time, to the
// receiver of that moment. Bytes are handled in order, and not while the UI thread sits in a
// fixed wait. Closing the port releases a waiting reader (see CSerialCom).
class CReceiveBridge : public QObject {
    Q_OBJECT
public:
    // Lives on the UI thread; install before the port opens.
    explicit CReceiveBridge(CServoCmd& cmd, QObject* parent = nullptr);
    ~CReceiveBridge() override;

private:
    CServoCmd& m_cmd;
    std::unique_ptr<CUiDoorbell> m_doorbell;  // wakes the UI thread for the waiting bytes
};
