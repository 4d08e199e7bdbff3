// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MonitorTestSupport.h"
#include "RowFormat.h"
#include "ServoPacket.h"

using namespace MonitorTestSupport;

namespace {

// Splits one CSV line into its fields the way a spreadsheet reads it.
std::vector<std::string> ReadCsv(const std::string& line) {
    // Starts with one empty field, so back() is valid from the first character and an empty line
    // reads as one empty field, which the round trip of "" relies on.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A doubled quote inside a quoted field stands for one quote character. This has to be
        // tested before the plain quote below, which would otherwise close the field and open it
        // again, losing the character.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // Opens the next field at once, so a comma at the end of the line leaves an empty last
            // field.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

TEST(RowFormatTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::pair<std::string, std::string> cases[] = {
        {"PING ID 1", "PING ID 1"},
        {"", ""},
        {"a, b", "\"a, b\""},
        {"text \"Boot\"", "\"text \"\"Boot\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" padded", "\" padded\""},
    };
    for (const auto& [field, csv] : cases) {
        EXPECT_EQ(RowFormat::CsvField(field), csv);
        // Reading the field back proves that the quoting loses nothing, and that a comma inside
        // doesn't split it in two.
        EXPECT_EQ(ReadCsv(RowFormat::CsvField(field)), std::vector<std::string>{field});
    }
}

// A saved trace reads back field by field: the time, the wall clock, the direction, the rate,
// the bytes and the decoded text with its commas and quotes.
TEST(RowFormatTest, ACsvTraceReadsBack) {
    // The monitor's start is fixed at At(0), so a chunk at 1.5 ms prints as "1.500".
    CPacketMonitor monitor(16, At(0));
    BusChunk read = Chunk(kOut, 1.5, ServoPacket::Build(1, ServoPacket::kWrite, {30, 0x00, 0x02, 0x2C, 0x05}));
    // A fixed wall time makes the UTC column predictable; its last three digits, 456, become the
    // fraction of the second.
    read.wall = std::chrono::system_clock::time_point(std::chrono::milliseconds(1796536923456));
    // Quotes and a comma in the traffic itself force the decoded text through CSV quoting.
    BusChunk text = Chunk(kIn, 40, {'"', 'h', 'i', '"', ','});
    const auto rows = Rows(monitor, {read, text});
    ASSERT_EQ(rows.size(), 2u);

    std::istringstream csv(std::string(RowFormat::kCsvHeader) + "\n" + RowFormat::CsvLine(rows[0], monitor.Start()) +
                           "\n" + RowFormat::CsvLine(rows[1], monitor.Start()) + "\n");
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(ReadCsv(line).size(), 6u);
    std::getline(csv, line);
    EXPECT_EQ(ReadCsv(line), (std::vector<std::string>{
                                 "1.500", "2026-12-06T06:02:03.456Z", "out", "1000000", "FF FF 01 07 03 1E 00 02 2C 05 A3",
                                 "WRITE ID 1: goal_position=512, moving_speed=-300; checksum OK"}));
    std::getline(csv, line);
    const auto fields = ReadCsv(line);
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[2], "in");
    // The backslashes are the decoder's own escapes and belong to the text. ReadCsv takes away
    // only the CSV layer, the outer quotes and the doubling.
    EXPECT_EQ(fields[5], "text \"\\\"hi\\\",\"");

    EXPECT_EQ(RowFormat::TextLine(rows[0], monitor.Start()),
              "       1.500 ms  out 1000000  FF FF 01 07 03 1E 00 02 2C 05 A3  "
              "WRITE ID 1: goal_position=512, moving_speed=-300; checksum OK");
}
