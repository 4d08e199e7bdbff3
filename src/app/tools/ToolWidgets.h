// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

class QLabel;
class QTableWidget;
class QWidget;

// What the tool windows share: their report tables, status lines and close key.
namespace ToolWidgets {

// A read-only table of whole rows with the given headers and no row numbers, its last column
// stretched, named for screen readers.
QTableWidget* ReportTable(const QString& name, const QStringList& headers);
// A window's status line: wrapped, selectable from the keyboard, named for screen readers (its
// text goes to them through a CReadout).
QLabel* StatusLine(const QString& name);
// The platform's close key (Ctrl+W) closes window.
void CloseOnKey(QWidget* window);
// Servo IDs as a text: "1, 2, 5".
QString IdList(const std::vector<uint8_t>& ids);

}  // namespace ToolWidgets
