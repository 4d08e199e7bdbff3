// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>
#include <stop_token>
#include <vector>

#include "CReadout.h"
#include "CRegisterWork.h"
#include "Motion.h"

class CMotionFileBox;
class CMotionPlot;
class CPoseTable;
class IPortOwner;
class IServoList;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

// "Motions by hand": the motion engine (CMotionRecorder, CMotionPlayer) on the servos chosen from
// the list. Record (asked first: torque goes off) samples their positions as fast as the line
// allows until Stop; Capture pose keeps where they are as a pose; Play plays the recording at its
// timing (a speed factor, looped) or the poses (every servo arriving together), torque going on
// only after asking, goals outside a servo's angle limits refused before anything moves. Stop
// ends it at once: nothing queued reaches the line after it, and the servos hold or go limp as
// chosen. Motions open and save as JSON and export as CSV; a file of other servos maps IDs.
//
// The engine runs on the window's job thread, beside the page that polls, with its own handle on
// the line; the writer goes as fast as the line takes blocks while a motion runs. A plot shows the
// first servo's recorded position and the goals played.
//
// UI thread, except the jobs (their results come back posted).
class CMotionWindow : public QWidget {
    Q_OBJECT
public:
    CMotionWindow(CServoCmd& cmd, IServoList& servos, IPortOwner& port, QWidget* parent);
    ~CMotionWindow() override;

    // The servos of the list that answer at the port's rate, those chosen before staying chosen.
    void Refresh();
    void Choose(const std::vector<uint8_t>& ids);
    std::vector<uint8_t> Chosen() const;

    // Each asks first where the servos will move or go limp (false: nothing done).
    void Record();
    void CapturePose();
    void Play(bool poses);
    void Stop();
    // A search or an upload holds the line (false): nothing starts until it is free again.
    void SetLineFree(bool free);
    bool Busy() const { return m_running; }

    CMotionFileBox& Files() const { return *m_files; }
    const Motion& CurrentMotion() const { return m_motion; }
    QString Status() const { return m_statusShown->Value(); }
    CMotionPlot* Plot() const { return m_plot; }
    CPoseTable* Poses() const { return m_poses; }
    QListWidget* ServoChoice() const { return m_servoChoice; }

private:
    // The servos a new recording or pose is of; none (with the reason shown) when they cannot be.
    std::optional<std::vector<uint8_t>> ServosForNew();
    void Begin(const QString& status);
    void Ended(const QString& status);
    void EnableButtons();
    void MotionReplaced();  // opened, or mapped to other servos
    void Say(const QString& text) { m_statusShown->Show(text); }

    CServoCmd& m_cmd;
    IServoList& m_servos;
    CRegisterWork m_work;
    Motion m_motion;
    std::stop_source m_stop;
    bool m_lineFree = true;
    bool m_running = false;  // from Begin until the job's result is shown
    QListWidget* m_servoChoice = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_capture = nullptr;
    QPushButton* m_playRecording = nullptr;
    QPushButton* m_playPoses = nullptr;
    QPushButton* m_stopButton = nullptr;
    QDoubleSpinBox* m_speed = nullptr;
    QCheckBox* m_loop = nullptr;
    QComboBox* m_atStop = nullptr;
    QList<QPushButton*> m_idle;  // the buttons that work only while nothing runs
    CPoseTable* m_poses = nullptr;
    CMotionPlot* m_plot = nullptr;
    CMotionFileBox* m_files = nullptr;
    std::optional<CReadout> m_statusShown;
};
