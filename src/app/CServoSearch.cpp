#include "CServoSearch.h"

#include <QCoreApplication>

#include "CServoCmd.h"
#include "CUiInvoker.h"
#include "ServoPacket.h"

CServoSearch::CServoSearch(CServoCmd& cmd, Host& host, CUiInvoker& ui,
                           std::function<int()> openPort)
    : m_cmd(cmd), m_host(host), m_ui(ui), m_openPort(std::move(openPort)), m_worker(ui) {}

void CServoSearch::Start(bool allRates, bool singleNode) {
    // One search thread at a time: a stopped search may still be finishing its last steps, which
    // need the UI thread, so keep handling events while waiting for it.
    while (m_worker.Running())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    m_worker.Start([this, allRates, singleNode] {
        if (allRates)
            AllRatesSearch(singleNode);
        else
            FixedRateSearch(singleNode);
    });
}

void CServoSearch::Ui(std::function<void()> call) { m_ui.Call(std::move(call)); }

void CServoSearch::Progress(const QString& text) {
    Ui([this, text] { m_host.ProgressLine(text); });
}

void CServoSearch::PingAll(bool singleNode) {
    if (singleNode) {
        m_cmd.SendPacket(ServoPacket::kBroadcastId, ServoPacket::kPing, {});
        Progress(QStringLiteral("Pinging servo using broadcasting command..."));
        Progress(QString());
        return;
    }
    if (!Stopped()) {
        for (int id = 0;; ++id) {
            m_cmd.SendPacket(static_cast<uint8_t>(id), ServoPacket::kPing, {});
            Progress(QStringLiteral("Pinging ID:%1 servo...").arg(id));
            if (Stopped() || Quitting()) break;
            if (id >= 50) Pause(10);  // IDs 0 to 49 are queued at once, then one every 10 ms
            if (id >= 253 || Stopped()) break;
        }
    }
    Progress(QString());
}

void CServoSearch::FixedRateSearch(bool singleNode) {
    PingAll(singleNode);
    if (!singleNode) Pause(1000);  // time for the last answers
    Progress(QStringLiteral("Scan finished"));
}

void CServoSearch::AllRatesSearch(bool singleNode) {
    for (int rate : kRates) {
        Pause(50);
        m_currentBaud.store(rate);
        Progress(QStringLiteral("Current buadrate:%1").arg(rate));
        Progress(QString());
        Ui([this, rate] { m_host.SetBaudBoxText(rate); });
        if (Stopped()) break;
        if (m_cmd.IsOpen()) {
            Pause(900);
            m_cmd.Close();
            Ui([this] { m_host.SetLamp(false); });
        }
        m_cmd.SetBaudRate(static_cast<uint32_t>(rate));
        if (Quitting() || !m_openPort()) {
            m_cmd.Close();
            return;
        }
        Ui([this] { m_host.SetLamp(true); });
        PingAll(singleNode);
    }

    Pause(1000);
    if (Quitting()) return;
    int rate = 0;
    Ui([this, &rate] { rate = m_host.LastListedBaud(); });
    if (rate == 0) rate = 1000000;
    if (m_cmd.IsOpen()) {
        m_cmd.Close();
        Ui([this] { m_host.SetLamp(false); });
        Pause(100);
    }
    m_cmd.SetBaudRate(static_cast<uint32_t>(rate));
    if (Quitting() || !m_openPort()) {
        m_cmd.Close();
        Ui([this] { m_host.SetPortButton(TextPairs::kOpen); });
        return;
    }
    Ui([this, rate] {
        m_host.SetLamp(true);
        m_host.SetPortButton(TextPairs::kClose);
        m_host.SetBaudBoxText(rate);
    });
    Progress(QStringLiteral("Scan finished"));
}
