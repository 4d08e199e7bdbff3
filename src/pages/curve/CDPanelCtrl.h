// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "CReadout.h"
#include "CToolPanel.h"

// The Curve page's speed/position panel: drives the panel's servo with a speed slider (0..1023)
// and a position slider, with the Control page's packets, on every slider notification; Stop sets
// the speed to 0, Centre sends the goal 512 at the slider speed. Stop drops the speeds of a fast
// drag still waiting, so the stop follows at once; leaving the page lets a drag's last value go.
class CDPanelCtrl : public CToolPanel {
    Q_OBJECT
public:
    explicit CDPanelCtrl(QWidget* parent);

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
};
