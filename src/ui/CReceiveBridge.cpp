#include "CReceiveBridge.h"

#include "CServoCmd.h"

CReceiveBridge::CReceiveBridge(CServoCmd& cmd, QObject* parent) : QObject(parent), m_cmd(cmd) {
    m_cmd.SetHandOverWake([this] {
        QMetaObject::invokeMethod(this, [this] { m_cmd.ServiceHandOver(); }, Qt::QueuedConnection);
    });
}

// The port must not wake a bridge that is gone.
CReceiveBridge::~CReceiveBridge() {
    m_cmd.Close();
    m_cmd.SetHandOverWake(nullptr);
}
