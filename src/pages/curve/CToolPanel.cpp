// SPDX-License-Identifier: GPL-3.0-or-later
#include "CToolPanel.h"

#include "ServoPacket.h"


// Gives the form its white background and sends instructions to the current servo: a READ as a
// poll, which StopAll may drop, anything else as a command.
CToolPanel::CToolPanel(int templateNumber, QWidget* parent) : CForm(templateNumber, parent) {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

void CToolPanel::Send(uint8_t instruction, std::span<const uint8_t> parameters) const {
    m_bus.Send(m_servoId, instruction, parameters,
               {instruction == ServoPacket::kRead ? CBusSender::Kind::kPoll : CBusSender::Kind::kCommand});
}
