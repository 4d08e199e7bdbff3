// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "CurveTrace.h"

using namespace CurveTrace;
using Points = std::vector<Point>;

// Bit 10 draws in the upper half and shows a minus sign; otherwise the raw value is shown.
TEST(CurveTraceTest, SignedMapping) {
    struct Case {
        int raw;
        int height;
        int drawnAt;
        int value;
    };
    for (auto c :
         {Case{0x0500, 325, 202, -256}, Case{0x0100, 325, 122, 256}, Case{0x0400, 325, 162, 0},
          Case{0x0000, 325, 162, 0}, Case{0x07FF, 325, 324, -1023}, Case{0x03FF, 325, 0, 1023},
          Case{0x0905, 325, 121, 0x0905}, Case{0x0500, 0, 0, -256}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.raw << std::dec << " in " << c.height);
        EXPECT_EQ(SignedHeight(c.raw, c.height), c.drawnAt);
        EXPECT_EQ(SignedValue(c.raw), c.value);
    }
}

TEST(CurveTraceTest, PositionMapping) {
    EXPECT_EQ(PositionY(0, 325), 325);
    EXPECT_EQ(PositionY(512, 325), 163);
    EXPECT_EQ(PositionY(1023, 325), 1);
}

// Each series starts at the left edge with its first sample, then steps right by the x step;
// the legend shows the last sample, signed for speed and load.
TEST(CurveTraceTest, CurvesAndLegends) {
    struct Case {
        const char* what;
        Curve curve;
        std::deque<int> samples;
        int xStep;
        Points points;
        std::string legend;
        Point legendAt;
    };
    const Case cases[] = {
        {"load with bit 10",
         Curve::kLoad,
         {0x0500},
         1,
         {{0, 123}, {1, 123}},
         "PWM:-256",
         {488, 305}},
        {"load without", Curve::kLoad, {0x0100}, 1, {{0, 203}, {1, 203}}, "PWM:256", {488, 305}},
        {"speed",
         Curve::kSpeed,
         {0x0100, 0x0405},
         3,
         {{0, 203}, {3, 203}, {6, 163}},
         "Speed:-5",
         {50, 305}},
        {"position",
         Curve::kPosition,
         {512, 1023},
         2,
         {{0, 163}, {2, 163}, {4, 1}},
         "Pos:1023",
         {50, 13}},
        {"goal",
         Curve::kGoal,
         {0, 512},
         5,
         {{0, 325}, {5, 325}, {10, 163}},
         "Des Pos:512",
         {488, 13}},
        {"empty goal", Curve::kGoal, {}, 1, {{0, 162}}, "Des Pos:0", {488, 13}},
        {"empty speed", Curve::kSpeed, {}, 1, {{0, 162}}, "Speed:0", {50, 305}},
        {"empty load", Curve::kLoad, {}, 1, {{0, 162}}, "PWM:0", {488, 305}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trace trace = Draw(c.curve, c.samples, 588, 325, c.xStep);
        EXPECT_EQ(trace.points, c.points);
        ASSERT_TRUE(trace.legend.has_value());
        EXPECT_EQ(trace.legend->text, c.legend);
        EXPECT_EQ(trace.legend->at, c.legendAt);
    }
}

TEST(CurveTraceTest, EmptyPositionDrawsNothingAtAll) {
    Trace trace = Draw(Curve::kPosition, {}, 588, 325, 1);
    EXPECT_TRUE(trace.points.empty());
    EXPECT_FALSE(trace.legend.has_value());
}

// A sample that takes x past the right edge (not onto it) sends the next one back to x = 0.
TEST(CurveTraceTest, PastTheRightEdgeStartsAgainAtZero) {
    Trace trace = Draw(Curve::kPosition, {0, 0, 0, 0, 0}, 8, 1024, 4);
    Points expected{{0, 1024}, {4, 1024}, {8, 1024}, {12, 1024}, {4, 1024}, {8, 1024}};
    EXPECT_EQ(trace.points, expected);
}
