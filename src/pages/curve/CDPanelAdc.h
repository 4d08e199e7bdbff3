// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "CReadout.h"
#include "CToolPanel.h"

// The Curve page's acceleration panel: two sliders 0..255 whose texts follow every move but which
// write Acceleration (34) or Deceleration (35) only when the mouse lets go of them; Query reads
// both, and the page forwards the reply's two values here, which move the sliders without sending.
class CDPanelAdc : public CToolPanel {
    Q_OBJECT
public:
    explicit CDPanelAdc(QWidget* parent);

    // Index 1 acceleration, 2 deceleration; any other does nothing.
    void Display(int index, int value) override;

private:
    struct Row {
        QSlider* slider;
        CReadout text;
        uint8_t address;
    };
    void Bind(Row& row);

    // Controls of template 141, in display-index order.
    Row m_rows[2];
    QPushButton* const m_query = Control<QPushButton>(1063);
};
