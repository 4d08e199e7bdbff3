// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowFormat.h"

#include <cstdio>
#include <ctime>

#include "PacketDecoder.h"
#include "ServoPacket.h"

namespace RowFormat {

std::string Milliseconds(const MonitorRow& row, std::chrono::steady_clock::time_point start) {
    // Both times come from the steady clock, so a change of the system time doesn't shift the
    // column. Microseconds fill the three decimals: 12345 becomes "12.345".
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(row.row.first - start);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", since.count() / 1000.0);
    return text;
}

std::string WallClock(std::chrono::system_clock::time_point wall) {
    // Whole seconds go through the calendar and the remainder is printed after them: 1456 ms since
    // the epoch gives 00:00:01.456.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    // Fills the local struct, where gmtime would use a shared static one. Its years count from
    // 1900 and its months from 0, hence the additions below.
    gmtime_r(&seconds, &utc);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

const char* Direction(const MonitorRow& row) {
    return row.row.direction == IBusTap::Direction::kWritten ? "out" : "in";
}

std::string CsvField(std::string_view field) {
    // The empty test comes first because front() and back() are undefined on an empty view.
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) return std::string(field);
    std::string text = "\"";
    for (char c : field) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + '"';
}

std::string CsvLine(const MonitorRow& row, std::chrono::steady_clock::time_point start) {
    // The order must match kCsvHeader.
    return Milliseconds(row, start) + ',' + WallClock(row.row.wall) + ',' + Direction(row) + ',' +
           std::to_string(row.row.baud) + ',' + CsvField(ServoPacket::Hex(row.row.bytes)) + ',' +
           CsvField(row.decoded);
}

std::string TextLine(const MonitorRow& row, std::chrono::steady_clock::time_point start) {
    char head[64];
    // The widths are minimums: a longer time or rate pushes the rest to the right instead of being
    // cut. Hex and decoded text vary in length, so they come last.
    std::snprintf(head, sizeof head, "%12s ms  %-3s %7u  ", Milliseconds(row, start).c_str(),
                  Direction(row), row.row.baud);
    return head + ServoPacket::Hex(row.row.bytes) + "  " + row.decoded;
}

}  // namespace RowFormat
