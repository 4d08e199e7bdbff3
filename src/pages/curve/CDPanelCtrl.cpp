// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDPanelCtrl.h"

#include <QSignalBlocker>

#include "DriveCommands.h"

namespace {
constexpr int kTemplate = 138;
constexpr int kMaxValue = 1023;
}  // namespace

CDPanelCtrl::CDPanelCtrl(QWidget* parent) : CToolPanel(kTemplate, parent) {
    // The start values send nothing; their texts show.
    for (QSlider* slider : {m_drive->Speed(), m_drive->Position()}) {
        const QSignalBlocker quiet(slider);
        slider->setRange(0, kMaxValue);
        slider->setValue(DriveCommands::kCentre);
    }
    m_drive->ShowValues();
}
