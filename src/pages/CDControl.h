#pragma once

#include "CPage.h"

// The Control page: live status, drive and settings of one servo.
class CDControl : public CPage {
    Q_OBJECT
public:
    explicit CDControl(QWidget* parent) : CPage(136, 178, parent) {}
};
