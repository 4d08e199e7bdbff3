// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDPanelAdc.h"

#include <QSignalBlocker>

#include "CSliderRelease.h"
#include "ControlTable.h"
#include "ServoPacket.h"

namespace {
constexpr int kTemplate = 141;
constexpr int kInitial = 30;
constexpr uint8_t kAccelerationBytes = 2;  // 34, 35
}  // namespace

CDPanelAdc::CDPanelAdc(QWidget* parent)
    : CToolPanel(kTemplate, parent),
      m_rows{{Control<QSlider>(1041), CReadout(Control<QLabel>(1026)), ControlTable::kAcceleration},
             {Control<QSlider>(1042), CReadout(Control<QLabel>(1043)), ControlTable::kDeceleration}} {
    for (Row& row : m_rows) Bind(row);
    connect(m_query, &QPushButton::clicked, this, [this] {
        // One request covers both settings: two bytes from 34 bring back 34 and 35.
        Send(ServoPacket::kRead, {ControlTable::kAcceleration, kAccelerationBytes});
    });
}

// Both lambdas keep a reference to the row, so it must be an element of m_rows, which stays in
// place as long as the panel.
void CDPanelAdc::Bind(Row& row) {
    row.slider->setRange(0, 255);
    row.slider->setValue(kInitial);
    row.text.Show(QString::number(kInitial));
    connect(row.slider, &QSlider::valueChanged, this,
            [&row](int value) { row.text.Show(QString::number(value)); });
    new CSliderRelease(row.slider, [this, &row](int value) {
        row.text.Show(QString::number(value));
        Send(ServoPacket::kWrite, {row.address, static_cast<uint8_t>(value)});
    });
}

void CDPanelAdc::Display(int index, int value) {
    if (index < 1 || index > 2) return;
    // Reply values count from 1: index 2 fills m_rows[1], the deceleration.
    Row& row = m_rows[index - 1];
    {
        // With its signals blocked the slider cannot update the text itself, so the text is set
        // below from the slider's own value, already limited to 0..255.
        const QSignalBlocker quiet(row.slider);
        row.slider->setValue(value);
    }
    row.text.Show(QString::number(row.slider->value()));
}
