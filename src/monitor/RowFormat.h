// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "MonitorRow.h"

// Monitor rows as text for the clipboard, a saved trace and the terminal: the time in ms since the
// monitor started, the wall clock (UTC, ms), the direction ("out" written, "in" read), the line
// rate, the bytes in hex and the decoded text.
namespace RowFormat {

constexpr const char* kCsvHeader = "time_ms,wall_clock,direction,baud,hex,decoded";

// "12.345": ms from start to the row's first byte.
std::string Milliseconds(const MonitorRow& row, std::chrono::steady_clock::time_point start);
// "2026-12-17T06:02:03.456Z".
std::string WallClock(std::chrono::system_clock::time_point wall);
const char* Direction(const MonitorRow& row);
// A CSV field: quoted when it holds a comma, a quote, a line break or blanks at its ends, with
// quotes doubled.
std::string CsvField(std::string_view field);
// One CSV line without its line break.
std::string CsvLine(const MonitorRow& row, std::chrono::steady_clock::time_point start);
// One line of plain text, columns aligned: time, direction, rate, hex, decoded.
std::string TextLine(const MonitorRow& row, std::chrono::steady_clock::time_point start);

}  // namespace RowFormat
