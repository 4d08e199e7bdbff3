// SPDX-License-Identifier: GPL-3.0-or-later
#include "CServoSearch.h"

#include "CPortOwner.h"
#include "CServoCmd.h"
#include "CUiInvoker.h"
#include "QuickScan.h"
#include "ServoPacket.h"
#include "ServoReplies.h"
#include "TextPairs.h"

namespace {

// Runs a servo search on a worker thread and reports what it finds to the host. Start and
// StartQuick end the previous run, clear the stop flag and launch the worker, which reopens the
// port for a rate where needed, pings, and waits for answers. Answers take two paths: the ordinary
// search gets them through m_assembler on the UI thread, the quick scan through m_heard. Stop and
// Cancel differ: after Stop a search over several rates still runs Finish, which reopens the port,
// while after Cancel the remaining steps are skipped.
constexpr CTextPair kOpenFailed{"Failed to open the port at %1 baud: %2", "无法以 %1 波特率打开串口：%2"};
constexpr CTextPair kQuickScanAt{"Quick scan at %1 baud", "快速扫描 %1 波特率"};
constexpr CTextPair kDuplicate{"ID %1 at %2 baud: duplicate ID (answers collide)", "ID %1（%2 波特率）：ID 重复（应答互相冲突）"};
constexpr CTextPair kNoBroadcastAnswer{"No answer to a broadcast ping at %1 baud", "%1 波特率下广播 PING 无应答"};

}  // namespace

CServoSearch::CServoSearch(CServoCmd& cmd, CPortOwner& port, Host& host, CUiInvoker& ui)
    : m_cmd(cmd), m_port(port), m_host(host), m_ui(ui), m_sender(&cmd), m_worker(ui) {
    // An answer is handed over while the port's session it arrived in is open: it is listed with
    // that session's rate (the search names the next rate before it closes the port).
    ServoReplies::Bind<ServoReplies::kSearch, ServoReplies::Reply::Ping>(m_assembler, [this](const CReplyAssembler::Body& body) {
        // Answers that arrive after Stop are dropped, so the list does not grow once the search
        // has been ended.
        if (!Stopped()) m_host.ServoFound(body[0], static_cast<int>(m_cmd.BaudRate()));
    });
}

CServoSearch::~CServoSearch() {
    // The worker uses m_heard and m_sender, so it has to end before the collector leaves the port
    // and the members are destroyed.
    Cancel();
    m_cmd.RemoveListener(&m_heard);
}

void CServoSearch::Cancel() {
    // A quick scan may be waiting in the collector rather than in the worker's own pause, so both
    // are woken.
    m_heard.Interrupt();
    m_worker.Cancel();
}

void CServoSearch::Stop() {
    // Only the pinging ends here: the thread is not cancelled and goes on to its closing steps.
    m_stop.store(1);
    m_heard.Interrupt();
    m_sender.Drop();
}

void CServoSearch::StartQuick() {
    Cancel();
    m_stop.store(0);
    // Cancel has just interrupted the collector, even when no scan was running, so it must be
    // resumed before the new scan listens.
    m_heard.Resume();
    m_cmd.AddListener(&m_heard);  // its answers never wait for the UI thread
    // The run number is copied on the UI thread, so the worker never reads m_run itself.
    m_worker.Start([this, run = ++m_run] { QuickSearch(run); });
}

void CServoSearch::Start(bool allRates, bool singleNode) {
    Cancel();
    m_stop.store(0);
    // Also counted for an ordinary search, so that a late finish notice from an earlier quick scan
    // no longer matches.
    ++m_run;
    m_worker.Start([this, allRates, singleNode] {
        if (allRates)
            AllRatesSearch(singleNode);
        else
            FixedRateSearch(singleNode);
    });
}

// Blocks until the call has run on the UI thread, which is why callers may capture their locals by
// reference.
void CServoSearch::Ui(std::function<void()> call) { m_ui.Call(std::move(call)); }

void CServoSearch::Progress(const QString& text) {
    // The text is captured by value because the posted call runs after this method has returned.
    m_ui.Post([this, text] { m_host.ProgressLine(text); });
}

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
                // Returning false ends the pinging early, after a Stop as well as a Cancel.
                return !Stopped() && !Cancelled();
            },
            [this](auto due) { m_worker.PauseUntil(due); }, [this] { return !Stopped(); });
    }
    Progress(QString());
}

// Does not go through Finish: the port stays open at the one rate that was searched.
void CServoSearch::FixedRateSearch(bool singleNode) {
    Pause(kWriterStartMs);  // the port was opened just before
    if (Cancelled()) return;
    PingAll(singleNode);
    if (!singleNode) Pause(1000);  // time for the last answers
    Progress(QStringLiteral("Scan finished"));
}

bool CServoSearch::Reopen(int rate) {
    m_port.Close();
    // A run cancelled here leaves the port closed, so it cannot take the port from whatever
    // cancelled it.
    if (Cancelled()) return false;
    if (!m_port.Open(rate)) {
        const QString reason = QString::fromStdString(m_cmd.LastError());
        Progress(TextPairs::Text(kOpenFailed).arg(rate).arg(reason));
        Ui([this] { m_host.SetPortButton(TextPairs::kOpen); });
        return false;
    }
    return true;
}

void CServoSearch::AllRatesSearch(bool singleNode) {
    for (int rate : kRates) {
        Pause(SearchPacing::kBeforeRateMs);
        if (Cancelled()) return;
        m_currentBaud.store(rate);
        Progress(QStringLiteral("Current buadrate:%1").arg(rate));
        Progress(QString());
        Ui([this, rate] { m_host.SetBaudBoxText(rate); });
        // Stop leaves the loop and still reaches Finish, whereas the Cancelled checks return
        // without touching the port again.
        if (Stopped()) break;
        if (m_cmd.IsOpen()) {
            // The wait comes before the close, while late answers from the previous rate are still
            // listed with that rate.
            Pause(SearchPacing::kBeforeCloseMs);
            if (Cancelled()) return;
        }
        if (!Reopen(rate)) return;
        Pause(kWriterStartMs);
        if (Cancelled()) return;
        PingAll(singleNode);
    }

    Pause(SearchPacing::kAfterLastRateMs);
    Finish();
}

void CServoSearch::QuickSearch(int run) {
    // The quick scan holds the port alone: its pings go as fast as the line takes them.
    m_cmd.SetPaced(false);
    const bool finish = QuickScanEveryRate();
    // Pings still queued are dropped before pacing returns and before Finish reopens the port at
    // another rate.
    m_sender.Drop();
    m_cmd.SetPaced(true);
    m_cmd.RemoveListener(&m_heard);
    if (finish) Finish();
    // Not for a run that a newer one has replaced by the time this arrives.
    if (!Cancelled()) m_ui.Post([this, run] { if (run == m_run) m_host.QuickScanFinished(); });
}

// Returns true after a Stop too, so that Finish still reopens the port; false is kept for a failed
// Reopen.
bool CServoSearch::QuickScanEveryRate() {
    QuickScan::Line line{m_cmd, m_sender, m_heard};
    for (int rate : kRates) {
        if (Stopped() || Cancelled()) break;
        m_currentBaud.store(rate);
        Progress(TextPairs::Text(kQuickScanAt).arg(rate));
        Ui([this, rate] { m_host.SetBaudBoxText(rate); });
        if (!Reopen(rate)) return false;
        const bool listened = QuickScan::ScanRate(line, static_cast<uint32_t>(rate), {}, [&](const QuickScan::Found& servo) {
            Ui([this, &servo] { m_host.ServoFound(servo.id, static_cast<int>(servo.rate)); });
            if (servo.duplicate)
                Progress(TextPairs::Text(kDuplicate).arg(servo.id).arg(rate));
        });
        // A scan cut short says nothing about the rate, so the message is left out then.
        if (!listened && !Stopped() && !Cancelled())
            Progress(TextPairs::Text(kNoBroadcastAnswer).arg(rate));
    }
    return true;
}

void CServoSearch::Finish() {
    if (Cancelled()) return;
    int rate = 0;
    Ui([this, &rate] { rate = m_host.LastListedBaud(); });
    // With a last entry at 500000 the port reopens at 500000; with an empty list LastListedBaud
    // gives 0 and the port opens at 1000000.
    if (rate == 0) rate = 1000000;
    if (m_cmd.IsOpen()) {
        m_port.Close();
        Pause(100);
    }
    if (Cancelled()) return;
    if (!m_port.Open(rate)) {
        Ui([this] { m_host.SetPortButton(TextPairs::kOpen); });
        return;
    }
    Ui([this, rate] {
        m_host.SetPortButton(TextPairs::kClose);
        m_host.SetBaudBoxText(rate);
    });
    Progress(QStringLiteral("Scan finished"));
}
