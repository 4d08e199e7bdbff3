// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDPanelCtrl.h"

#include <QSignalBlocker>

#include "DriveCommands.h"
#include "ServoPacket.h"

namespace {
constexpr int kTemplate = 138;
constexpr int kMaxValue = 1023;
}  // namespace

CDPanelCtrl::CDPanelCtrl(QWidget* parent) : CToolPanel(kTemplate, parent) {
    for (QSlider* slider : {m_speed, m_position}) {
        slider->setRange(0, kMaxValue);
        slider->setValue(DriveCommands::kCentre);
    }
    m_speedText.Show(QString::number(m_speed->value()));
    m_positionText.Show(QString::number(m_position->value()));
    connect(m_speed, &QSlider::valueChanged, this, &CDPanelCtrl::OnSpeed);
    connect(m_speed, &QSlider::sliderReleased, this, &CDPanelCtrl::OnSpeed);
    connect(m_position, &QSlider::valueChanged, this, &CDPanelCtrl::OnPosition);
    connect(m_position, &QSlider::sliderReleased, this, &CDPanelCtrl::OnPosition);
    connect(m_stop, &QPushButton::clicked, this, &CDPanelCtrl::OnStop);
    connect(m_centre, &QPushButton::clicked, this, &CDPanelCtrl::OnCentre);
}

void CDPanelCtrl::OnSpeed() {
    const int v = m_speed->value();
    m_speedText.Show(QString::number(v));
    SendStream(DriveCommands::kSpeedStream, ServoPacket::kWrite, DriveCommands::MovingSpeed(v));
}

void CDPanelCtrl::OnPosition() {
    const int p = m_position->value();
    m_positionText.Show(QString::number(p));
    SendStream(DriveCommands::kPositionStream, ServoPacket::kWrite, DriveCommands::GoalPosition(p, m_speed->value()));
}

// The speeds of a fast drag still waiting for the writer are dropped: the motor does not run on.
void CDPanelCtrl::OnStop() {
    DropStream(DriveCommands::kSpeedStream);
    Send(ServoPacket::kWrite, DriveCommands::Stop());
    const QSignalBlocker quiet(m_speed);
    m_speed->setValue(0);
    m_speedText.Show(QStringLiteral("0"));
}

void CDPanelCtrl::OnCentre() {
    Send(ServoPacket::kWrite, DriveCommands::Centre(m_speed->value()));
    const QSignalBlocker quiet(m_position);
    m_position->setValue(DriveCommands::kCentre);
    m_positionText.Show(QString::number(DriveCommands::kCentre));
}
