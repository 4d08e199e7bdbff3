#pragma once

#include "CPage.h"

// The Limit page: angle, voltage, temperature and torque limits and the alarm masks.
class CDLimit : public CPage {
    Q_OBJECT
public:
    explicit CDLimit(QWidget* parent) : CPage(131, 180, parent) {}
};
