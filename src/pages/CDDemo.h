// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <span>

#include "CPage.h"
#include "CSendingTimer.h"
#include "CRunToggle.h"

// The Demo page: two demonstrations, one at a time.
//
// The mode demo puts servo ID1 and ID2 into servo mode and motor ID1 and ID2 into motor mode,
// then at every period (a UI-thread timer) swings the servos between position 2 and position 1
// at speed 512 while the motors alternate between the high speed and the low speed reversed, each
// step ended by an ACTION to all. The phase belongs to the page: a run that stops after an odd
// number of steps is continued with the other phase by the next. Stopping centres the servos and
// stops the motors.
//
// The performance demo lets performance ID1 turn freely (torque off), puts ID2 into servo mode and
// polls ID1's present position every period on a timer thread without waiting; each answer of ID1
// sends ID2 there (the mirror step, on the UI thread), so ID2 follows ID1 turned by hand.
//
// Hiding the page stops a running demo as its button would. A period shorter than the time the
// bus needs for one step's packets is refused: the write queue would grow without end, and the
// stop packets would wait behind it.
class CDDemo : public CPage {
    Q_OBJECT
public:
    // The writer puts a packet on the line about every 10 ms, a little more as its two 5 ms pauses
    // run over (measured: 20 ms periods of two packets build a queue, 22 ms do not).
    static constexpr int kMsPerPacket = 12;
    static constexpr int kModeStepPackets = 5;         // two goal positions, two speeds, ACTION
    static constexpr int kPerformanceStepPackets = 2;  // the poll and the mirror write

    explicit CDDemo(QWidget* parent);
    ~CDDemo() override;

    bool ModeDemoRunning() const { return m_modeRun.Running(); }
    bool PerformanceDemoRunning() const { return m_performanceRun.Running(); }

protected:
    void Leave() override;

private:
    bool StartModeDemo();
    void StopModeDemo();
    void ModeStep();
    bool StartPerformanceDemo();
    void StopPerformanceDemo();
    void OnPositionReply(const CReplyAssembler::Body& body);
    // False, after telling the user, when the period is shorter than packets take on the bus.
    bool PeriodFits(int periodMs, int packets, QLineEdit* box);
    void Write(uint8_t id, std::span<const uint8_t> parameters);

    // Controls of template 133.
    QLineEdit* const m_servo1Box = Control<QLineEdit>(1047);
    QLineEdit* const m_servo2Box = Control<QLineEdit>(1048);
    QLineEdit* const m_motor1Box = Control<QLineEdit>(1049);
    QLineEdit* const m_motor2Box = Control<QLineEdit>(1050);
    QLineEdit* const m_position1Box = Control<QLineEdit>(1026);
    QLineEdit* const m_position2Box = Control<QLineEdit>(1027);
    QLineEdit* const m_lowSpeedBox = Control<QLineEdit>(1022);
    QLineEdit* const m_highSpeedBox = Control<QLineEdit>(1025);
    QLineEdit* const m_modePeriodBox = Control<QLineEdit>(1046);
    QPushButton* const m_modeButton = Control<QPushButton>(1023);
    QLineEdit* const m_leaderBox = Control<QLineEdit>(1024);
    QLineEdit* const m_followerBox = Control<QLineEdit>(1029);
    QLineEdit* const m_performancePeriodBox = Control<QLineEdit>(1043);
    QPushButton* const m_performanceButton = Control<QPushButton>(1028);

    uint8_t m_servo1 = 1;
    uint8_t m_servo2 = 2;
    uint8_t m_motor1 = 3;
    uint8_t m_motor2 = 4;
    int m_position1 = 412;
    int m_position2 = 612;
    int m_lowSpeed = 100;
    int m_highSpeed = 200;
    int m_modePeriodMs = 1000;
    uint8_t m_leader = 1;    // performance ID1
    uint8_t m_follower = 2;  // performance ID2
    int m_performancePeriodMs = 40;

    bool m_phaseB = false;  // the next mode step goes to position 1 with the motors reversed
    QTimer m_modeTimer;
    struct PollState {
        uint8_t leader = 1;  // copied at Run
    };
    static void PollTick(CBusSender& bus, const PollState& state);
    CSendingTimer<PollState> m_poll{&CDDemo::PollTick};
    CRunToggle m_modeRun;
    CRunToggle m_performanceRun;
};
