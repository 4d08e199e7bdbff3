// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPage.h"

#include <QPainter>
#include <QShowEvent>

#include "CResourceModule.h"

CPage::CPage(int templateNumber, int pictureNumber, QWidget* parent) : CForm(templateNumber, parent) {
    // The picture covers the whole page: nothing underneath needs painting first.
    if (CResourceModule::Current().LoadPng(pictureNumber, m_background)) setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void CPage::paintEvent(QPaintEvent*) {
    if (!m_background) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // opaque: a plain copy
    painter.drawImage(QPoint(0, 0), *m_background, QRect(kOrigin, size()));
}

bool CPage::ReplyFrom(const CReplyAssembler::Body& body, const uint8_t& id) {
    ReadBoxes(false);
    if (body[0] == id) return true;
    m_assembler.Reset();
    return false;
}

void CPage::SetCommand(CServoCmd* cmd) {
    m_bus = CBusSender(cmd);
}

void CPage::showEvent(QShowEvent* event) {
    CForm::showEvent(event);
    if (event->spontaneous() || m_entered) return;
    m_entered = true;
    Enter();
}

void CPage::hideEvent(QHideEvent* event) {
    CForm::hideEvent(event);
    // A page already left (hidden with the window, then on its own) leaves once.
    if (event->spontaneous() || !m_entered) return;
    m_entered = false;
    m_bus.DropSuperseded();  // what the user asked for (a Stop, a setting, a drag's last value) goes on
    Leave();
}
