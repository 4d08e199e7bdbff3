// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPixmap>
#include <chrono>
#include <cstdint>
#include <functional>
#include <QString>
#include <memory>

#include "CServoSearch.h"
#include "TextPairs.h"

class CServoCmd;
class CUiDoorbell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The main window's port controls — the port box (a number, COM n, or a device path), the
// open/close button, the lamp and the rate box — kept in step with the command object's port. When the port's
// device goes away (an adapter pulled out), the port is closed and shown closed, and the button's
// tool tip and a message box tell why ("The serial port was lost: /dev/ttyUSB0: ...").
class CPortControl : public QObject {
public:
    CPortControl(CServoCmd& cmd, QLineEdit* box, QPushButton* button, QLabel* lamp, QComboBox* rateBox);
    ~CPortControl() override;

    // Copies the port box into the port choice. False for anything but a number or a path
    // starting with '/': the choice stays, a message box says so and the port box gets the focus.
    bool TakeOver();
    int Number() const { return m_number; }
    // Opens the chosen port as chosen now, whatever the box says later (for the search thread).
    CServoSearch::PortOpener Opener() const;

    // Opens the chosen port at rate; the lamp follows. A failed open leaves the port closed.
    bool Open(int rate);
    // Closes the port if it is open; the lamp follows.
    void CloseIfOpen();
    // Closes the port if it is open and opens it at rate; the rate box shows rate.
    bool Reopen(int rate);
    // The port open at rate: left as it is when it is open at rate, else reopened.
    bool OpenAt(int rate);
    // Calls then on the UI thread once the writer has taken every block queued now: at once when
    // none waits, at the latest after limit, and as soon as the port's session ends (its blocks
    // are gone with it). The window answers meanwhile.
    void AfterBlocksTaken(std::chrono::milliseconds limit, std::function<void()> then);
    // The rate box's number; 0 (which the port refuses) when it holds none.
    int BoxRate() const;
    void ShowRate(int rate);
    // The port button: "Open" takes the port box over and opens at the rate box's rate (its tool
    // tip and a message say why it failed), "Close" closes.
    void OnButton();

    void SetLamp(bool open);
    void SetButton(const CTextPair& text);
    // What COM n stands for (resolving scans the device directory: only when asked).
    QString Tip() const;
    // The reason of the last failed open, with a hint for a permission problem.
    QString FailureReason() const;
    // A message box with text and the reason of the last failed open.
    void ShowOpenFailure(const QString& text) const;

protected:
    // The port box's tool tip says where COM n leads.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLost();
    void AfterBlocksTaken(uint64_t session, std::chrono::steady_clock::time_point limit, std::function<void()> then);

    CServoCmd& m_cmd;
    QLineEdit* m_box;
    QPushButton* m_button;
    QLabel* m_lamp;
    QComboBox* m_rateBox;
    QPixmap m_openLamp;
    QPixmap m_closedLamp;
    int m_number = 1;
    QString m_path;  // a device path typed instead of a number
    std::unique_ptr<CUiDoorbell> m_lostBell;  // rung by the reader thread as the device goes
};
