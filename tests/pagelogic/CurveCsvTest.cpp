#include <gtest/gtest.h>

#include "CurveCsv.h"

namespace {

std::string Csv(std::initializer_list<CCurveSeries::Sample> samples, int capacity, int periodMs) {
    CCurveSeries series;
    series.SetCapacity(capacity);
    for (const auto& s : samples) series.Append(s);
    return CurveCsv::Text(series, periodMs);
}

}  // namespace

// Samples keep their numbers from the start of drawing when older ones are trimmed; time is the
// number times the period; speed and load come signed and raw.
TEST(CurveCsvTest, RowsPerSample) {
    const std::string header = std::string(CurveCsv::kHeader) + "\n";
    struct Case {
        const char* what;
        std::string csv;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing drawn", Csv({}, 588, 20), header},
        {"signed speed and load",
         Csv({{512, 509, 0x0405, 0x0100}, {0, 1023, 0x0100, 0x0500}}, 588, 20),
         header + "1,20,512,509,-5,256,1029,256\n2,40,0,1023,256,-256,256,1280\n"},
        {"trimmed to capacity + 1",
         Csv({{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}}, 2, 7),
         header + "2,14,2,2,0,0,0,0\n3,21,3,3,0,0,0,0\n4,28,4,4,0,0,0,0\n"},
        {"a long period does not overflow", Csv({{0, 0, 0, 0}}, 588, 2000000000),
         header + "1,2000000000,0,0,0,0,0,0\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.csv, c.expected) << c.what;
}

// Clearing starts the numbering again.
TEST(CurveCsvTest, ClearStartsTheNumberingAgain) {
    CCurveSeries series;
    for (int i = 0; i < 5; ++i) series.Append({i, i, 0, 0});
    series.Clear();
    series.Append({9, 9, 0, 0});
    EXPECT_EQ(CurveCsv::Text(series, 10), std::string(CurveCsv::kHeader) + "\n1,10,9,9,0,0,0,0\n");
}
