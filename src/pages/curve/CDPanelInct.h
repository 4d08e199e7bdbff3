// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "CSendingTimer.h"
#include "CRunToggle.h"
#include "CToolPanel.h"

// The Curve page's swing panel: moves servos back and forth between position 1 and position 2,
// one position a period, at the speed given. Start swings the servo named in the Curve page's ID
// box (WRITE of goal and speed); Swing moves every servo on the bus together (REG WRITE to the
// broadcast ID, then ACTION). Each mode ticks on its own timer thread, first one period after the
// press; each disables the other's button and the four boxes while it runs. The positions go on
// where the last run of the mode stopped: the phase of each mode lasts for the whole program.
class CDPanelInct : public CToolPanel {
    Q_OBJECT
public:
    // idBoxServo gives the servo named in the Curve page's ID box (the low 8 bits of its number).
    CDPanelInct(QWidget* parent, std::function<uint8_t()> idBoxServo);
    ~CDPanelInct() override;

    void SetServoId(uint8_t id) override;
    bool Swinging() const { return m_single.Running() || m_broadcast.Running(); }
    CPeriodicTimer::Timing SwingTiming(bool broadcast) const {
        return broadcast ? m_broadcastTimer.RunTiming() : m_singleTimer.RunTiming();
    }

protected:
    void StopRuns() override;

private:
    // What the ticks send, taken on the UI thread at the press.
    struct Swing {
        int position1 = 0;
        int position2 = 0;
        int speed = 0;
        // The goal of a mode's next tick — position 1 when its phase flag is set, else
        // position 2 — and the flag turned over for the tick after.
        std::array<uint8_t, 5> NextGoal(std::atomic<bool>& phase) const;
    };
    struct TickState {
        Swing swing;                  // copied at the press
        std::atomic<uint8_t> servo{1};  // the single swing's servo, set when a tab or Start is pressed
    };
    static void SingleTick(CBusSender& bus, const TickState& state);
    static void BroadcastTick(CBusSender& bus, const TickState& state);
    bool StartSwing(bool broadcast);
    void TakeServoFromIdBox();

    // Controls of template 140.
    QLineEdit* const m_position1Box = Control<QLineEdit>(1013);
    QLineEdit* const m_position2Box = Control<QLineEdit>(1014);
    QLineEdit* const m_speedBox = Control<QLineEdit>(1017);
    QLineEdit* const m_periodBox = Control<QLineEdit>(1015);
    QPushButton* const m_startButton = Control<QPushButton>(1016);
    QPushButton* const m_swingButton = Control<QPushButton>(1054);

    std::function<uint8_t()> m_idBoxServo;
    int m_position1 = 300;
    int m_position2 = 700;
    int m_speed = 512;
    int m_periodMs = 2000;
    CSendingTimer<TickState> m_singleTimer{&CDPanelInct::SingleTick};
    CSendingTimer<TickState> m_broadcastTimer{&CDPanelInct::BroadcastTick};
    CRunToggle m_single;
    CRunToggle m_broadcast;
};
