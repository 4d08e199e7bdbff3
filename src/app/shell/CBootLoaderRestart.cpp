// SPDX-License-Identifier: GPL-3.0-or-later
#include "CBootLoaderRestart.h"

#include <QTimer>

#include "BootLoader.h"
#include "CPortOwner.h"
#include "CServoCmd.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {

constexpr int kBootLoaderRate = BootLoader::kRate;
constexpr auto kBootPacketDelay = BootLoader::kBootPacketDelay;
constexpr auto kBootWritten = BootLoader::kBootWritten;
constexpr auto kTakenLimit = BootLoader::kTakenLimit;

}  // namespace

CBootLoaderRestart::CBootLoaderRestart(CServoCmd& cmd, CPortOwner& port, QObject* parent)
    : QObject(parent), m_cmd(cmd), m_port(port) {}

void CBootLoaderRestart::ClosePort() {
    if (m_cmd.IsOpen()) m_port.SetButton(TextPairs::kOpen);
    m_port.Close();
}

bool CBootLoaderRestart::OpenAt(int rate) {
    if (!m_port.Open(rate)) {
        m_port.ShowOpenFailure(QStringLiteral("Failed to open serial port"));
        return false;
    }
    return true;
}

void CBootLoaderRestart::Start(uint8_t id, int rate, std::function<void()> finished) {
    auto end = [finished] {
        if (finished) finished();
    };
    m_port.Supersede();
    ClosePort();
    if (!OpenAt(rate)) return end();
    m_port.ShowRate(1000000);
    const uint64_t session = m_cmd.Session();
    QTimer::singleShot(kBootPacketDelay, this, [=, this] {
        if (m_cmd.Session() != session || !m_cmd.IsOpen()) return end();
        m_cmd.SendPacket(id, ServoPacket::kBoot, {});
        m_port.SetButton(TextPairs::kClose);
        // The restart packet must be on the line before the port closes: the writer takes one
        // block per 10 ms, later on a busy machine; a block it has taken is written.
        m_port.AfterBlocksTaken(kTakenLimit, [=, this] {
            QTimer::singleShot(kBootWritten, this, [=, this] {
                if (m_cmd.Session() != session) return end();
                ClosePort();
                if (OpenAt(kBootLoaderRate)) {
                    m_port.SetButton(TextPairs::kClose);
                    m_port.ShowRate(kBootLoaderRate);
                }
                end();
            });
        });
    });
}

bool CBootLoaderRestart::OpenForRecovery() {
    m_port.Supersede();
    m_rateBeforeRecovery = m_cmd.IsOpen() ? static_cast<int>(m_cmd.BaudRate()) : 0;
    ClosePort();
    if (!OpenAt(kBootLoaderRate)) return false;
    m_port.SetButton(TextPairs::kClose);
    m_port.ShowRate(kBootLoaderRate);
    return true;
}

void CBootLoaderRestart::EndRecovery() {
    ClosePort();
    if (m_rateBeforeRecovery == 0 || !OpenAt(m_rateBeforeRecovery)) return;
    m_port.SetButton(TextPairs::kClose);
    m_port.ShowRate(m_rateBeforeRecovery);
}
