// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <cstdint>

#include "CPage.h"
#include "CReadout.h"
#include "CSpacedSender.h"
#include "LimitControls.h"

// The Limit page: reads one servo's angle, temperature, voltage and torque limits and its two
// alarm masks (13 bytes from address 6) when shown, on "Read again" or Enter, and when the main
// window hands it a servo while shown; edits them on sliders and check boxes without sending;
// puts the default values on the controls; and writes them all back in six packets 50 ms apart.
// Replies are taken only from the ID in the ID box.
class CDLimit : public CPage {
    Q_OBJECT
public:
    explicit CDLimit(QWidget* parent);

    void SetCommand(CServoCmd* cmd) override;
    void SelectServo(uint8_t id) override;
    // Sends what an apply still has waiting at once, its spacing kept by the writer (the window
    // closes, a search starts).
    void FinishNow() override;

protected:
    void Enter() override;
    void Leave() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LimitsRead(bool loud);
    void OnReadPosition();
    void OnApply();
    void OnDefaults();
    void OnMaxAngle();
    void OnMinAngle();
    void OnMaxVoltage();
    void OnMinVoltage();
    void OnTorque();
    void OnLimitsReply(const CReplyAssembler::Body& body);
    void OnPositionReply(const CReplyAssembler::Body& body);
    // What the controls hold now: slider positions and the two alarm masks.
    LimitControls Controls() const;
    // Puts positions and masks on the controls (sending nothing) and the texts beside them.
    void Show(const LimitReading& reading);
    // Moves a slider as the program does (no slider rule, nothing sent) and shows its text.
    void Place(QSlider* slider, CReadout& text, int position, const QString& shown);

    // Controls of template 131.
    QLineEdit* const m_idBox = Control<QLineEdit>(1035);
    QPushButton* const m_readAgain = Control<QPushButton>(1068);
    QPushButton* const m_defaults = Control<QPushButton>(1050);
    QPushButton* const m_apply = Control<QPushButton>(1014);
    QSlider* const m_maxAngle = Control<QSlider>(1040);
    CReadout m_maxAngleText{Control<QLabel>(1042)};
    QPushButton* const m_readMaxPosition = Control<QPushButton>(1069);
    QSlider* const m_minAngle = Control<QSlider>(1041);
    CReadout m_minAngleText{Control<QLabel>(1043)};
    QPushButton* const m_readMinPosition = Control<QPushButton>(1070);
    QSlider* const m_maxVoltage = Control<QSlider>(1044);
    CReadout m_maxVoltageText{Control<QLabel>(1046)};
    QSlider* const m_minVoltage = Control<QSlider>(1045);
    CReadout m_minVoltageText{Control<QLabel>(1047)};
    QSlider* const m_torque = Control<QSlider>(1049);
    CReadout m_torqueText{Control<QLabel>(1067)};
    QSlider* const m_temperature = Control<QSlider>(1048);  // hidden: carries the limit read
    // Alarm LED and Alarm Shutdown boxes from bit 6 down to bit 0.
    std::array<QCheckBox*, 7> m_ledBoxes{Control<QCheckBox>(1005), Control<QCheckBox>(1022),
                                         Control<QCheckBox>(1023), Control<QCheckBox>(1024),
                                         Control<QCheckBox>(1025), Control<QCheckBox>(1026),
                                         Control<QCheckBox>(1027)};
    std::array<QCheckBox*, 7> m_shutdownBoxes{Control<QCheckBox>(1028), Control<QCheckBox>(1029),
                                              Control<QCheckBox>(1030), Control<QCheckBox>(1031),
                                              Control<QCheckBox>(1032), Control<QCheckBox>(1033),
                                              Control<QCheckBox>(1034)};

    uint8_t m_servoId = 1;
    CBusSender m_applyBus;  // the spaced packets' own handle: an apply outlives a page switch
    CSpacedSender m_sender;
};
