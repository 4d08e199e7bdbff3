#pragma once

#include "CPage.h"

// The Download page: boot-loader restart, firmware upload and its log, factory reset.
class CDDload : public CPage {
    Q_OBJECT
public:
    explicit CDDload(QWidget* parent) : CPage(137, 190, parent) {}
};
