// SPDX-License-Identifier: GPL-3.0-or-later
#include "CReceiveBridge.h"

#include "CServoCmd.h"
#include "CUiDoorbell.h"

CReceiveBridge::CReceiveBridge(CServoCmd& cmd, QObject* parent)
    : QObject(parent), m_cmd(cmd), m_doorbell(std::make_unique<CUiDoorbell>([this] { m_cmd.ServiceHandOver(); })) {
    m_cmd.SetHandOverWake([this] { m_doorbell->Ring(); });
}

// The port must not wake a bridge that is gone.
CReceiveBridge::~CReceiveBridge() {
    m_cmd.Close();
    m_cmd.SetHandOverWake(nullptr);
}
