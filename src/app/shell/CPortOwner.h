// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "IPortOwner.h"
#include "TextPairs.h"

class CServoCmd;
class CUiDoorbell;
class IServoReceiver;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;

// The one owner of the port's sequences on the UI side: the only code that closes, re-rates and
// opens the port, and that decides which window receives its bytes. The search, the baud change,
// the boot-loader restart, the settings work and the tool windows ask it; pages never open, close
// or re-rate the port. The main window's port box (a number, COM n, or a device path), the
// open/close button, the lamp and the rate box show what it does.
//
// When the port's device goes away (an adapter pulled out), the port is closed and shown closed,
// and the button's tool tip and a message box tell why ("The serial port was lost: ...").
//
// Threads: Open, Close, Reopen and OpenAt may be called from any thread (the search thread, a
// settings job's thread): one sequence runs at a time, on the thread that asks, and the lamp and
// the rate box follow on the UI thread (at once when that is the asking thread). Everything else
// on the UI thread.
class CPortOwner : public QObject, public IPortOwner {
    Q_OBJECT
public:
    CPortOwner(CServoCmd& cmd, QLineEdit* box, QPushButton* button, QLabel* lamp, QComboBox* rateBox);
    ~CPortOwner() override;

    // Copies the port box into the port choice that the sequences open. False for anything but a
    // number or a path starting with '/': the choice stays, a message box says so and the port
    // box gets the focus.
    bool TakeOver();
    int Number() const;

    // The chosen port at rate (the lamp follows); a failed open leaves the port closed.
    bool Open(int rate);
    void Close();
    // Closed if open and opened at rate; the rate box shows rate.
    bool Reopen(int rate);
    // Left as it is when open at rate, else reopened.
    bool OpenAt(int rate) override;

    // Calls then on the UI thread once the writer has taken every block queued now: at once when
    // none waits, at the latest after limit, and as soon as the port's session ends (its blocks
    // are gone with it). The window answers meanwhile.
    void AfterBlocksTaken(std::chrono::milliseconds limit, std::function<void()> then);
    // The selected servo has been told a new rate: the port follows once the packet is on the line
    // and the servo has had the time to answer at the old rate, unless another sequence begins
    // first (a search, a restart, the port button): a page's timer never reopens the port under
    // a search, and waits while settings are being written (Hold). A failed open shows the button
    // at "Open" and says why.
    void FollowServoTo(int rate);
    // A sequence of the window's (a search, a restart) begins: what waits on timers to reopen the
    // port (FollowServoTo) is dropped.
    void Supersede();

    // The shown page's receiver: it gets the port's bytes unless a search takes them.
    void SetPageReceiver(IServoReceiver* receiver);
    // A search takes the bytes: receiver gets them (null: nobody, the quick scan's collector
    // listens on the reader thread) until EndSearch gives them back to the page.
    void BeginSearch(IServoReceiver* receiver);
    void EndSearch();

    // The port box's tool tip: what COM n stands for (resolving scans the device directory: only
    // when asked), and the note about the adapter's latency timer once there is one.
    QString Tip() const;
    // Where adapters are looked up and their latency timers read (a test's tree instead of /sys
    // and /dev/serial/by-id).
    void SetSystem(std::string sysfsRoot, std::string byIdDirectory);
    // The ports of this machine as a drop-down under the port box (Down arrow in the box): each
    // line the port's device, COM number, adapter, latency timer and access; the choice puts
    // the COM number, or the device path, into the box, which still takes typed text.
    void ShowPorts();
    QCompleter* Ports() const { return m_ports; }

    // Settings are being written (the register table, the ID assignment): what would cut them
    // short must wait; HeldChanged tells the window, which locks those controls.
    void Hold(bool hold) override;

    // The rate box's number; 0 (which the port refuses) when it holds none.
    int BoxRate() const;
    void ShowRate(int rate);
    // The port button: "Open" takes the port box over and opens at the rate box's rate (its tool
    // tip and a message say why it failed), "Close" closes.
    void OnButton();
    void SetButton(const CTextPair& text);
    // The reason of the last failed open, with a hint for a permission problem.
    QString FailureReason() const;
    // A message box with text and the reason of the last failed open.
    void ShowOpenFailure(const QString& text) const;

signals:
    void HeldChanged(bool held);
    // Once per device: after the open its adapter's latency timer is still above 1 ms (the text
    // says so and how to fix it).
    void Notice(const QString& text);

protected:
    // The port box's tool tip says where COM n leads.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLost();
    // FollowServoTo's reopen, in a while, unless a sequence has begun since sequence.
    void FollowLater(int rate, uint64_t sequence);
    bool OpenLocked(int rate);
    // After an open: the adapter's latency timer read back, a note when it stays high.
    void CheckLatency();
    void CloseLocked();
    // The lamp and the rate box as the port is now: at once on the UI thread, else soon on it.
    void Show(int rate = 0);
    void ShowNow();
    void SetLamp(bool open);
    void AfterBlocksTaken(uint64_t session, std::chrono::steady_clock::time_point limit, std::function<void()> then);
    IServoReceiver* Receiver() const;

    CServoCmd& m_cmd;
    QLineEdit* m_box;
    QPushButton* m_button;
    QLabel* m_lamp;
    QComboBox* m_rateBox;
    QPixmap m_openLamp;
    QPixmap m_closedLamp;
    mutable std::mutex m_sequenceLock;  // one sequence at a time; guards the port choice
    int m_number = 1;
    QString m_path;                  // a device path typed instead of a number
    std::string m_sysfsRoot = "/sys";
    std::string m_byIdDirectory = "/dev/serial/by-id";
    QCompleter* m_ports = nullptr;
    std::set<std::string> m_latencyChecked;  // devices opened once already
    QString m_latencyNote;                   // UI thread: the last note about a latency timer
    std::atomic<int> m_rateToShow{0};  // the rate box's number after a sequence off the UI thread
    uint64_t m_sequence = 0;         // UI thread: changes when a sequence begins
    IServoReceiver* m_pageReceiver = nullptr;
    std::optional<IServoReceiver*> m_searchReceiver;
    int m_holds = 0;
    std::unique_ptr<CUiDoorbell> m_showBell;  // rung after a sequence off the UI thread
    std::unique_ptr<CUiDoorbell> m_lostBell;  // rung by the reader thread as the device goes
};
