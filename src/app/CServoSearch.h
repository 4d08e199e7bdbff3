#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <functional>

#include "CWorkerThread.h"
#include "TextPairs.h"

class CServoCmd;
class CUiInvoker;

// The search thread: pings one broadcast ID or every ID from 0 to 253, at one baud rate or at each
// of six in turn, reopening the port between rates. The main window starts and stops it; answers
// reach the main window's own reply assembler. Window changes go through the host, each one a
// synchronous call on the UI thread.
class CServoSearch {
public:
    // Called on the UI thread.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void ProgressLine(const QString& text) = 0;
        virtual void SetLamp(bool open) = 0;
        virtual void SetPortButton(const CTextPair& text) = 0;
        virtual void SetBaudBoxText(int rate) = 0;
        // The "Baud" column of the last listed servo, 0 when the list is empty.
        virtual int LastListedBaud() = 0;
    };

    // The order in which the all-rates search tries the rates.
    static constexpr std::array<int, 6> kRates{1000000, 500000, 250000, 115200, 19200, 57600};

    // openPort opens the chosen port at the command object's baud rate (1 = opened).
    CServoSearch(CServoCmd& cmd, Host& host, CUiInvoker& ui, std::function<int()> openPort);

    // Starts the search thread; a thread still finishing a stopped search is waited for first.
    void Start(bool allRates, bool singleNode);
    void Stop() { m_stop.store(1); }
    bool Stopped() const { return m_stop.load() != 0; }
    bool Running() const { return m_worker.Running(); }
    // Waits for the thread after releasing every wait it may sit in (program end).
    void Shutdown() {
        m_stop.store(1);
        m_worker.Shutdown();
    }

    int CurrentBaud() const { return m_currentBaud.load(); }
    void SetCurrentBaud(int rate) { m_currentBaud.store(rate); }

private:
    void FixedRateSearch(bool singleNode);
    void AllRatesSearch(bool singleNode);
    void PingAll(bool singleNode);
    void Progress(const QString& text);
    void Ui(std::function<void()> call);
    // Sleeps unless the program is ending.
    void Pause(int milliseconds) { m_worker.Pause(milliseconds); }
    bool Quitting() const { return m_worker.Quitting(); }

    CServoCmd& m_cmd;
    Host& m_host;
    CUiInvoker& m_ui;
    std::function<int()> m_openPort;
    std::atomic<int> m_stop{0};
    std::atomic<int> m_currentBaud{1000000};
    CWorkerThread m_worker;
};
