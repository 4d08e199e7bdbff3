// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CReplyAssembler.h"
#include "CWorkerThread.h"
#include "IServoReceiver.h"
#include "SearchPacing.h"
#include "TextPairs.h"

class CPortOwner;
class CServoCmd;
class CUiInvoker;

// The search thread: pings one broadcast ID or every ID from 0 to 253, at one baud rate or at each
// of six in turn, having the port's owner reopen the port between rates. The main window starts
// and stops it and makes it the port's receiver while it runs: the pings' answers reach its reply
// assembler on the UI thread, and each is listed at the rate of the session it arrived in. Window
// changes go through the host on the UI thread: progress lines are posted (the thread keeps its
// pace), the rest are synchronous calls.
//
// The quick scan (StartQuick) visits the same six rates with the quick scan's timing instead: its
// collector listens on the reader thread, and each servo it confirms is handed to the host once.
class CServoSearch : public IServoReceiver {
public:
    // Called on the UI thread.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void ProgressLine(const QString& text) = 0;
        virtual void SetPortButton(const CTextPair& text) = 0;
        virtual void SetBaudBoxText(int rate) = 0;
        // The "Baud" column of the last listed servo, 0 when the list is empty.
        virtual int LastListedBaud() = 0;
        // A servo that answered at rate.
        virtual void ServoFound(int id, int rate) = 0;
        // The quick scan has reopened the port after its last rate (or stopped).
        virtual void QuickScanFinished() = 0;
    };

    // The search's pacing, shared with vornakctl (SearchPacing).
    static constexpr auto& kRates = SearchPacing::kRates;
    static constexpr std::chrono::milliseconds kPingStep = SearchPacing::kPingStep;
    static constexpr int kWriterStartMs = SearchPacing::kWriterStartMs;

    // port: opens the port chosen when the search started (the main window has it take the port
    // box over first).
    CServoSearch(CServoCmd& cmd, CPortOwner& port, Host& host, CUiInvoker& ui);
    ~CServoSearch() override;

    // Ends a search thread that is still finishing (a stopped all-rates search runs its closing
    // steps): none of its steps happens after this returns. UI thread; returns within
    // milliseconds, since every wait of the thread ends at once.
    void Cancel();
    // Clears the stop flag and starts the search thread (a thread still running is cancelled
    // first).
    void Start(bool allRates, bool singleNode);
    // The same, for the quick scan at every rate.
    void StartQuick();
    // Ends the pinging; the thread then reopens the port as after the last rate. A quick scan's
    // queued pings are dropped.
    void Stop();
    bool Stopped() const { return m_stop.load() != 0; }
    bool Running() const { return m_worker.Running(); }

    int CurrentBaud() const { return m_currentBaud.load(); }
    void SetCurrentBaud(int rate) { m_currentBaud.store(rate); }

    // The port's receiver during a search (UI thread): answers to the pings.
    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

private:
    void FixedRateSearch(bool singleNode);
    void AllRatesSearch(bool singleNode);
    void QuickSearch(int run);
    // false when a reopening failed (the scan ends there).
    bool QuickScanEveryRate();
    // Closes the port and opens it at rate; false (a progress line, the port button back at "Open")
    // when it fails.
    bool Reopen(int rate);
    // After the last rate: the port at the last listed servo's rate.
    void Finish();
    void PingAll(bool singleNode);
    void Progress(const QString& text);
    void Ui(std::function<void()> call);
    void Pause(int milliseconds) { m_worker.Pause(milliseconds); }
    bool Cancelled() const { return m_worker.Cancelled(); }

    CServoCmd& m_cmd;
    CPortOwner& m_port;
    Host& m_host;
    CUiInvoker& m_ui;
    std::atomic<int> m_stop{0};
    std::atomic<int> m_currentBaud{1000000};
    int m_run = 0;        // counts the runs started (UI thread)
    CReplyAssembler m_assembler;  // the search's
    CBusSender m_sender;          // the quick scan's packets
    CAnswerCollector m_heard;     // the quick scan's answers, a listener of the port while it runs
    CWorkerThread m_worker;
};
