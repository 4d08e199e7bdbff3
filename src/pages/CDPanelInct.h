#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "CPeriodicTimer.h"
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
    void StopAll() override;
    bool Swinging() const { return m_single.Running() || m_broadcast.Running(); }
    const CPeriodicTimer& SwingTimer(bool broadcast) const {
        return broadcast ? m_broadcastTimer : m_singleTimer;
    }

private:
    // What the ticks send, taken on the UI thread at the press.
    struct Swing {
        int position1;
        int position2;
        int speed;
        // The goal of a mode's next tick — position 1 when its phase flag is set, else
        // position 2 — and the flag turned over for the tick after.
        std::array<uint8_t, 5> NextGoal(std::atomic<bool>& phase) const;
    };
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
    // The single swing's servo: set on the UI thread (tab or Start pressed), read by its ticks.
    std::atomic<uint8_t> m_tickServo{1};
    CRunToggle m_single;
    CRunToggle m_broadcast;
    // Last: the timers stop before anything their ticks use is gone.
    CPeriodicTimer m_singleTimer;
    CPeriodicTimer m_broadcastTimer;
};
