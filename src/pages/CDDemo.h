#pragma once

#include "CPage.h"

// The Demo page: the mode and follow-the-leader demonstrations.
class CDDemo : public CPage {
    Q_OBJECT
public:
    explicit CDDemo(QWidget* parent) : CPage(133, 179, parent) {}
};
