#pragma once

#include "CPage.h"

class CPanel;

// The Curve page: live curves of one servo, drawn by its embedded plot control (1006), which is
// the receiver while the page is shown.
class CDPanel : public CPage {
    Q_OBJECT
public:
    explicit CDPanel(QWidget* parent);
    IServoReceiver* Receiver() override;
    CPanel* Plot() const { return m_plot; }

private:
    CPanel* m_plot;
};
