// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDPanelSet.h"

#include "ControlTable.h"
#include "ServoPacket.h"

namespace {
constexpr int kTemplate = 139;
constexpr uint8_t kInitialSlope = 32;
constexpr uint8_t kInitialMargin = 2;
constexpr uint8_t kComplianceBytes = 4;  // 26..29
}  // namespace

CDPanelSet::CDPanelSet(QWidget* parent)
    : CToolPanel(kTemplate, parent),
      m_rows{MakeRow(1012, 1022, 1016, ControlTable::kCwComplianceSlope, kInitialSlope),
             MakeRow(1013, 1023, 1017, ControlTable::kCcwComplianceSlope, kInitialSlope),
             MakeRow(1014, 1024, 1018, ControlTable::kCwComplianceMargin, kInitialMargin),
             MakeRow(1015, 1025, 1019, ControlTable::kCcwComplianceMargin, kInitialMargin)} {
    // The exchange order: slope CW, dead zone CW, slope CCW, dead zone CCW.
    Boxes().Byte(m_rows[0].box, m_rows[0].value)
        .Byte(m_rows[2].box, m_rows[2].value)
        .Byte(m_rows[1].box, m_rows[1].value)
        .Byte(m_rows[3].box, m_rows[3].value);
    RefreshBoxes();
    // The click handler keeps a reference to its row, so m_rows must not be rebuilt after this.
    for (Row& row : m_rows) {
        row.read.Show(QStringLiteral("0"));
        connect(row.set, &QPushButton::clicked, this, [this, &row] { OnSet(row); });
    }
    connect(m_query, &QPushButton::clicked, this, [this] {
        Send(ServoPacket::kRead, {ControlTable::kCcwComplianceMargin, kComplianceBytes});
    });
}

// Runs while m_rows is still being initialised, so it may use the base class's controls but not
// the rows.
CDPanelSet::Row CDPanelSet::MakeRow(int box, int text, int button, uint8_t address,
                                    uint8_t value) const {
    return Row{Control<QLineEdit>(box), CReadout(Control<QLabel>(text)), Control<QPushButton>(button),
               address, value};
}

// A bad box is reported and the write still goes out, with the value its field then holds.
void CDPanelSet::OnSet(Row& row) {
    // All four boxes are read, not just this row's, so edits pending in the others reach their
    // fields too, but only this row is written to the servo.
    ReadBoxes();
    Send(ServoPacket::kWrite, {row.address, row.value});
}

void CDPanelSet::Display(int index, int value) {
    // Indexes count from 1, so 1 is the first row and 4 the last; others are ignored.
    if (index < 1 || index > static_cast<int>(m_rows.size())) return;
    Row& row = m_rows[index - 1];
    // Only the low 8 bits are kept: 300 would become 44, and both texts show the kept value.
    row.value = static_cast<uint8_t>(value);
    const QString text = QString::number(row.value);
    row.read.Show(text);
    // The edit box must follow the field, or the next ReadBoxes would put the old text's number
    // back and a Set would write that.
    row.box->setText(text);
}
