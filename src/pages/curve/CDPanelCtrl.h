// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "CReadout.h"
#include "CToolPanel.h"

// The Curve page's speed/position panel: drives the panel's servo with a speed slider (0..1023)
// and a position slider, with the Control page's packets, on every slider notification; Stop sets
// the speed to 0, Centre sends the goal 512 at the slider speed. The speeds go out through a handle
// of their own: Stop drops those of a fast drag that still wait, so the stop follows at once.
class CDPanelCtrl : public CToolPanel {
    Q_OBJECT
public:
    explicit CDPanelCtrl(QWidget* parent);

protected:
    void StopRuns() override { m_speedBus.Drop(); }

private:
    void OnSpeed();
    void OnPosition();
    void OnStop();
    void OnCentre();

    // Controls of template 138.
    QSlider* const m_speed = Control<QSlider>(1037);
    CReadout m_speedText{Control<QLabel>(1076)};
    QPushButton* const m_stop = Control<QPushButton>(1041);
    QSlider* const m_position = Control<QSlider>(1053);
    CReadout m_positionText{Control<QLabel>(1077)};
    QPushButton* const m_centre = Control<QPushButton>(1054);
    CBusSender m_speedBus;  // made from the panel's handle at the first speed
};
