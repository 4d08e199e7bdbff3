#pragma once

#include "CPage.h"

// The Version page: model and firmware version of a servo, and the help file.
class CDVersion : public CPage {
    Q_OBJECT
public:
    explicit CDVersion(QWidget* parent) : CPage(142, 210, parent) {}
};
