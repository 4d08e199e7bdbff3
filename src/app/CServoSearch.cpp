// SPDX-License-Identifier: GPL-3.0-or-later
#include "CServoSearch.h"

#include "CServoCmd.h"
#include "CUiInvoker.h"
#include "ServoPacket.h"

CServoSearch::CServoSearch(CServoCmd& cmd, Host& host, CUiInvoker& ui)
    : m_cmd(cmd), m_host(host), m_ui(ui), m_worker(ui) {}

void CServoSearch::Start(bool allRates, bool singleNode, PortOpener openPort) {
    // The flag is cleared only after Cancel: an earlier search still polling it would take the 0
    // as leave to go on pinging.
    m_worker.Cancel();
    m_stop.store(0);
    m_worker.Start([this, allRates, singleNode, openPort = std::move(openPort)] {
        if (allRates)
            AllRatesSearch(singleNode, openPort);
        else
            FixedRateSearch(singleNode);
    });
}

void CServoSearch::Ui(std::function<void()> call) { m_ui.Call(std::move(call)); }

void CServoSearch::Progress(const QString& text) {
    m_ui.Post([this, text] { m_host.ProgressLine(text); });
}

// Answers are not awaited here; they reach whatever receiver the command object has. After a stop
// the per-ID branch sends nothing and adds just the blank line.
void CServoSearch::PingAll(bool singleNode) {
    if (singleNode) {
        m_cmd.SendPacket(ServoPacket::kBroadcastId, ServoPacket::kPing, {});
        Progress(QStringLiteral("Pinging servo using broadcasting command..."));
        Progress(QString());
        return;
    }
    if (!Stopped()) {
        // IDs 0 to 49 are queued at once, then one every step (SearchPacing).
        SearchPacing::PingEveryId(
            [this](int id) {
                m_cmd.SendPacket(static_cast<uint8_t>(id), ServoPacket::kPing, {});
                Progress(QStringLiteral("Pinging ID:%1 servo...").arg(id));
                return !Stopped() && !Cancelled();
            },
            [this](auto due) { m_worker.PauseUntil(due); }, [this] { return !Stopped(); });
    }
    Progress(QString());
}

void CServoSearch::FixedRateSearch(bool singleNode) {
    Pause(kWriterStartMs);  // the port was opened just before
    if (Cancelled()) return;
    PingAll(singleNode);
    if (!singleNode) Pause(1000);  // time for the last answers
    Progress(QStringLiteral("Scan finished"));
}

// For each rate the port is closed, set and reopened before the pings go out. A cancel returns at
// once and leaves the port as it is; a stop still goes through the closing steps below the loop.
void CServoSearch::AllRatesSearch(bool singleNode, const PortOpener& openPort) {
    for (int rate : kRates) {
        Pause(SearchPacing::kBeforeRateMs);
        if (Cancelled()) return;
        m_currentBaud.store(rate);
        Progress(QStringLiteral("Current buadrate:%1").arg(rate));
        Progress(QString());
        Ui([this, rate] { m_host.SetBaudBoxText(rate); });
        if (Stopped()) break;
        if (m_cmd.IsOpen()) {
            Pause(SearchPacing::kBeforeCloseMs);
            if (Cancelled()) return;
            m_cmd.Close();
            Ui([this] { m_host.SetLamp(false); });
        }
        m_cmd.SetBaudRate(static_cast<uint32_t>(rate));
        if (Cancelled()) return;
        if (!openPort()) {
            // The reason is taken before Close, so closing cannot change what is reported.
            const QString reason = QString::fromStdString(m_cmd.LastError());
            m_cmd.Close();
            Progress(QStringLiteral("Failed to open the port at %1 baud: %2").arg(rate).arg(reason));
            Ui([this] { m_host.SetPortButton(TextPairs::kOpen); });
            return;
        }
        Ui([this] { m_host.SetLamp(true); });
        Pause(kWriterStartMs);
        if (Cancelled()) return;
        PingAll(singleNode);
    }

    // Gives the last answers time to be listed, since the final rate is read from the list next.
    Pause(SearchPacing::kAfterLastRateMs);
    if (Cancelled()) return;
    int rate = 0;
    // The local is captured by reference and read on the next line, so this relies on Ui returning
    // only after the call has run.
    Ui([this, &rate] { rate = m_host.LastListedBaud(); });
    // An empty list gives 0 and the port comes back at 1000000; a list ending with a servo at
    // 57600 brings it back at 57600.
    if (rate == 0) rate = 1000000;
    if (m_cmd.IsOpen()) {
        m_cmd.Close();
        Ui([this] { m_host.SetLamp(false); });
        Pause(100);
    }
    if (Cancelled()) return;
    m_cmd.SetBaudRate(static_cast<uint32_t>(rate));
    if (!openPort()) {
        m_cmd.Close();
        Ui([this] { m_host.SetPortButton(TextPairs::kOpen); });
        return;
    }
    // The port is open again, so the lamp, button and rate box change together in one call.
    Ui([this, rate] {
        m_host.SetLamp(true);
        m_host.SetPortButton(TextPairs::kClose);
        m_host.SetBaudBoxText(rate);
    });
    Progress(QStringLiteral("Scan finished"));
}
