// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes docs/LAYOUT.md from the layout tables, the gauge table and the resource catalogue, so the
// document always says what the pictures draw.
class LayoutDocWriter {
public:
    QString document() const;

private:
    QString pictures() const;
    QString gauges() const;
    QString images() const;
};
