// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "CDriveControls.h"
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
    // Speed and position sliders, Stop and Centre, driving the panel's servo.
    CDriveControls* const m_drive =
        new CDriveControls(*this, {{}, [this] { return Command(); }, [this] { return ServoId(); }}, this);
};
