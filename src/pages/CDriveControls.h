// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "CReadout.h"

class CBusSender;
class CForm;
class QLabel;
class QPushButton;
class QSlider;

// The drive controls that the Control page and the Curve page's speed/position panel share, with
// one layout of their templates: the speed slider (1037) and its value (1076), Stop (1041), the
// position slider (1053) and its value (1077), Centre (1054). Every slider notification sends the
// Control page's packets to the driven servo, a drag's values as a stream (leaving the page lets
// only the last go); Stop drops a drag's speeds still waiting first, so that the motor does not run
// on, sets the speed 0 and shows it; Centre sends the goal 512 at the slider's speed.
//
// UI thread.
class CDriveControls : public QObject {
public:
    struct Target {
        std::function<void()> before;        // runs before each packet (the Control page reads its boxes)
        std::function<CBusSender*()> bus;    // the handle the packets go through; null: nothing sent
        std::function<uint8_t()> servo;      // the servo driven
    };

    // The controls are form's, found by the identifiers of the shared layout.
    CDriveControls(const CForm& form, Target target, QObject* parent);

    QSlider* Speed() const { return m_speed; }
    QSlider* Position() const { return m_position; }
    // The values texts show the sliders' values (nothing is sent).
    void ShowValues();

private:
    void OnSpeed();
    void OnPosition();
    void OnStop();
    void OnCentre();
    // Runs the target's before and gives its handle (null: nothing is sent).
    CBusSender* Prepare();

    QSlider* m_speed;
    CReadout m_speedText;
    QSlider* m_position;
    CReadout m_positionText;
    Target m_target;
};
