// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDriveControls.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "CBusSender.h"
#include "CForm.h"
#include "DriveCommands.h"
#include "ServoPacket.h"

namespace {

// The shared layout's template identifiers.
constexpr int kSpeed = 1037, kSpeedText = 1076, kStop = 1041, kPosition = 1053, kPositionText = 1077, kCentre = 1054;

}  // namespace

CDriveControls::CDriveControls(const CForm& form, Target target, QObject* parent)
    : QObject(parent),
      m_speed(form.Control<QSlider>(kSpeed)),
      m_speedText(form.Control<QLabel>(kSpeedText)),
      m_position(form.Control<QSlider>(kPosition)),
      m_positionText(form.Control<QLabel>(kPositionText)),
      m_target(std::move(target)) {
    QPushButton* stop = form.Control<QPushButton>(kStop);
    QPushButton* centre = form.Control<QPushButton>(kCentre);
    // Both signals lead to the same handler, so letting go of the handle sends the slider's
    // current value once more, even if it has not changed since the last move.
    connect(m_speed, &QSlider::valueChanged, this, &CDriveControls::OnSpeed);
    connect(m_speed, &QSlider::sliderReleased, this, &CDriveControls::OnSpeed);
    connect(m_position, &QSlider::valueChanged, this, &CDriveControls::OnPosition);
    connect(m_position, &QSlider::sliderReleased, this, &CDriveControls::OnPosition);
    connect(stop, &QPushButton::clicked, this, &CDriveControls::OnStop);
    connect(centre, &QPushButton::clicked, this, &CDriveControls::OnCentre);
}

// Needed after the sliders were set with their signals blocked, since OnSpeed and OnPosition did
// not run to update the texts.
void CDriveControls::ShowValues() {
    m_speedText.Show(QString::number(m_speed->value()));
    m_positionText.Show(QString::number(m_position->value()));
}

// The before hook may be empty, but bus must be set. The hook runs first, even when the handle
// turns out null, so callers ask for the servo only after Prepare returns and get what the hook
// has just updated.
CBusSender* CDriveControls::Prepare() {
    if (m_target.before) m_target.before();
    return m_target.bus();
}

void CDriveControls::OnSpeed() {
    CBusSender* bus = Prepare();
    const int v = m_speed->value();
    m_speedText.Show(QString::number(v));
    // Without a handle the text still follows the slider; only the packet is left out.
    if (bus) bus->SendStream(DriveCommands::kSpeedStream, m_target.servo(), ServoPacket::kWrite, DriveCommands::MovingSpeed(v));
}

void CDriveControls::OnPosition() {
    CBusSender* bus = Prepare();
    const int p = m_position->value();
    m_positionText.Show(QString::number(p));
    // The goal carries the speed slider's value at this moment, and goes on its own stream, apart
    // from the speeds.
    if (bus)
        bus->SendStream(DriveCommands::kPositionStream, m_target.servo(), ServoPacket::kWrite,
                        DriveCommands::GoalPosition(p, m_speed->value()));
}

void CDriveControls::OnStop() {
    if (CBusSender* bus = Prepare()) {
        bus->DropStream(DriveCommands::kSpeedStream);
        bus->SendPacket(m_target.servo(), ServoPacket::kWrite, DriveCommands::Stop());
    }
    // Unblocked, setValue(0) from, say, 300 would run OnSpeed and stream another speed after the
    // stop packet. The text is therefore set by hand.
    const QSignalBlocker quiet(m_speed);
    m_speed->setValue(0);
    m_speedText.Show(QStringLiteral("0"));
}

void CDriveControls::OnCentre() {
    if (CBusSender* bus = Prepare())
        bus->SendPacket(m_target.servo(), ServoPacket::kWrite, DriveCommands::Centre(m_speed->value()));
    // Blocked so that moving the handle does not run OnPosition and send a second goal.
    const QSignalBlocker quiet(m_position);
    m_position->setValue(DriveCommands::kCentre);
    m_positionText.Show(QString::number(DriveCommands::kCentre));
}
