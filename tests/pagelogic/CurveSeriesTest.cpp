// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "CCurveSeries.h"
#include "PlotZoom.h"

namespace {

constexpr Curve kCurves[] = {Curve::kPosition, Curve::kGoal, Curve::kSpeed, Curve::kLoad};

// Sample i carries i in every series, offset per series so that a mixed-up series shows.
CCurveSeries::Sample SampleNumber(int i) { return {i + 1000, i, i + 2000, i + 3000}; }
int Offset(Curve curve) {
    switch (curve) {
        case Curve::kGoal:
            return 1000;
        case Curve::kSpeed:
            return 2000;
        case Curve::kLoad:
            return 3000;
        case Curve::kPosition:
            break;
    }
    return 0;
}

}  // namespace

// Registers 30..41: goal P0/P1, position P6/P7, speed P8/P9, load P10/P11, kept raw.
TEST(CurveSeriesTest, SampleFromReply) {
    const uint8_t p[12] = {0x00, 0x02, 0xAA, 0xBB, 0x1E, 0x1E, 0xFD, 0x01, 0x05, 0x04, 0x00, 0x05};
    auto s = CCurveSeries::FromReply(p);
    EXPECT_EQ(s.goal, 512);
    EXPECT_EQ(s.position, 509);
    EXPECT_EQ(s.speed, 0x0405);
    EXPECT_EQ(s.load, 0x0500);
}

// Trimming comes before appending, so each series holds at most capacity + 1 samples, all four
// the same samples, oldest first.
TEST(CurveSeriesTest, BoundedToCapacityPlusOne) {
    struct Case {
        int capacity;
        int appends;
        size_t size;
        int oldest;
    };
    for (auto c :
         {Case{588, 600, 589, 11}, Case{588, 588, 588, 0}, Case{588, 589, 589, 0},
          Case{588, 590, 589, 1}, Case{84, 100, 85, 15}, Case{0, 5, 1, 4}, Case{-3, 5, 1, 4}}) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", " << c.appends);
        CCurveSeries series;
        series.SetCapacity(c.capacity);
        for (int i = 0; i < c.appends; ++i) series.Append(SampleNumber(i));
        EXPECT_EQ(series.Size(), c.size);
        for (Curve curve : kCurves) {
            const auto& values = series.Of(curve);
            ASSERT_EQ(values.size(), c.size);
            EXPECT_EQ(values.front(), c.oldest + Offset(curve));
            EXPECT_EQ(values.back(), c.appends - 1 + Offset(curve));
        }
    }
}

// Zooming in shrinks the capacity; the next sample trims the series down to it.
TEST(CurveSeriesTest, SmallerCapacityTrimsOnTheNextSample) {
    CCurveSeries series;
    for (int i = 0; i < 600; ++i) series.Append(SampleNumber(i));
    series.SetCapacity(PlotZoom::Capacity(30));
    EXPECT_EQ(series.Size(), 589u);  // nothing happens before the next sample
    series.Append(SampleNumber(600));
    EXPECT_EQ(series.Size(), 20u);
    EXPECT_EQ(series.Of(Curve::kPosition).front(), 581);
}

TEST(CurveSeriesTest, ClearEmptiesAllFour) {
    CCurveSeries series;
    for (int i = 0; i < 10; ++i) series.Append(SampleNumber(i));
    series.Clear();
    for (Curve curve : kCurves) EXPECT_TRUE(series.Of(curve).empty());
    series.Append(SampleNumber(7));
    for (Curve curve : kCurves) EXPECT_EQ(series.Of(curve).front(), 7 + Offset(curve));
}

TEST(PlotZoomTest, CapacityFollowsTheXStep) {
    struct Case {
        int step;
        int capacity;
    };
    for (auto c :
         {Case{1, 588}, Case{2, 294}, Case{3, 196}, Case{5, 117}, Case{7, 84}, Case{10, 58},
          Case{20, 29}, Case{30, 19}, Case{0, 588}, Case{-4, 588}, Case{31, 19}}) {
        EXPECT_EQ(PlotZoom::Capacity(c.step), c.capacity) << "step " << c.step;
    }
}

TEST(PlotZoomTest, ZoomStaysWithinOneToThirty) {
    struct Case {
        int step;
        int in;
        int out;
    };
    for (auto c : {Case{1, 2, 1}, Case{7, 8, 6}, Case{29, 30, 28}, Case{30, 30, 29}}) {
        EXPECT_EQ(PlotZoom::ZoomIn(c.step), c.in) << "step " << c.step;
        EXPECT_EQ(PlotZoom::ZoomOut(c.step), c.out) << "step " << c.step;
    }
}
