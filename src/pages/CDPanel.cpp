#include "CDPanel.h"

#include "CPanel.h"

CDPanel::CDPanel(QWidget* parent) : CPage(135, 181, parent), m_plot(new CPanel(this)) {
    // The template marks the plot area with a plain frame; the plot control takes its place.
    if (QWidget* area = Ctl<QWidget>(1006)) {
        m_plot->setGeometry(area->geometry());
        delete area;
    }
    m_plot->setObjectName(QStringLiteral("c1006"));
}

IServoReceiver* CDPanel::Receiver() { return m_plot; }
