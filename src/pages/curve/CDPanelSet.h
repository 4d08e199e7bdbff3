// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "CReadout.h"
#include "CToolPanel.h"

// The Curve page's compliance panel: four boxes, each with a Set button that writes its register,
// and Query, which reads the four registers (26..29); the page forwards the reply's values here by
// index, and each shows in its row's text and box. Mind the order of the registers: the slopes
// are 28 clockwise and 29 counter-clockwise, the dead zones the other way round, 27 clockwise and
// 26 counter-clockwise.
class CDPanelSet : public CToolPanel {
    Q_OBJECT
public:
    explicit CDPanelSet(QWidget* parent);

    // Index 1 slope CW, 2 slope CCW, 3 dead zone CW, 4 dead zone CCW; any other does nothing.
    void Display(int index, int value) override;

private:
    struct Row {
        QLineEdit* box;
        CReadout read;
        QPushButton* set;
        uint8_t address;
        uint8_t value;
    };
    Row MakeRow(int box, int text, int button, uint8_t address, uint8_t value) const;
    void OnSet(Row& row);

    // Rows in display-index order, from template 139.
    std::array<Row, 4> m_rows;
    QPushButton* const m_query = Control<QPushButton>(1020);
};
