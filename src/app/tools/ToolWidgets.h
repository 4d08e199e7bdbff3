// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QTableWidget;
class QWidget;

// What the tool windows share: their report tables and their close key.
namespace ToolWidgets {

// A read-only table of whole rows with the given headers and no row numbers, its last column
// stretched, named for screen readers.
QTableWidget* ReportTable(const QString& name, const QStringList& headers);
// The platform's close key (Ctrl+W) closes window.
void CloseOnKey(QWidget* window);

}  // namespace ToolWidgets
