// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "CurveCsv.h"

namespace {

std::string Csv(std::initializer_list<CCurveSeries::Sample> samples, int capacity) {
    CCurveSeries series;
    series.SetCapacity(capacity);
    for (const auto& s : samples) series.Append(s);
    return CurveCsv::Text(series);
}

}  // namespace

// Samples keep their numbers and receive times from the start of drawing when older ones are
// trimmed; speed and load come signed and raw.
TEST(CurveCsvTest, RowsPerSample) {
    const std::string header = std::string(CurveCsv::kHeader) + "\n";
    struct Case {
        const char* what;
        std::string csv;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing drawn", Csv({}, 588), header},
        {"signed speed and load",
         Csv({{512, 509, 0x0405, 0x0100, 21}, {0, 1023, 0x0100, 0x0500, 43}}, 588),
         header + "1,21,512,509,-5,256,1029,256\n2,43,0,1023,256,-256,256,1280\n"},
        {"trimmed to capacity + 1: times stay with their samples",
         Csv({{1, 1, 0, 0, 7}, {2, 2, 0, 0, 15}, {3, 3, 0, 0, 30}, {4, 4, 0, 0, 31}}, 2),
         header + "2,15,2,2,0,0,0,0\n3,30,3,3,0,0,0,0\n4,31,4,4,0,0,0,0\n"},
        {"times beyond an int", Csv({{0, 0, 0, 0, 5000000000}}, 588), header + "1,5000000000,0,0,0,0,0,0\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.csv, c.expected) << c.what;
}

// Clearing starts the numbering again.
TEST(CurveCsvTest, ClearStartsTheNumberingAgain) {
    CCurveSeries series;
    for (int i = 0; i < 5; ++i) series.Append({i, i, 0, 0});
    series.Clear();
    series.Append({9, 9, 0, 0, 10});
    EXPECT_EQ(CurveCsv::Text(series), std::string(CurveCsv::kHeader) + "\n1,10,9,9,0,0,0,0\n");
}
