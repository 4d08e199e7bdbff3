// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "CrossHair.h"
#include "PlotScale.h"

using namespace PlotScale;

namespace {

// Takes the numbers out of the marks so that a whole scale compares as one list; Ys does the same
// for the pixel rows.
std::vector<int> Values(const std::vector<Mark>& marks) {
    std::vector<int> values;
    for (const auto& m : marks) values.push_back(m.value);
    return values;
}

std::vector<int> Ys(const std::vector<Mark>& marks) {
    std::vector<int> ys;
    for (const auto& m : marks) ys.push_back(m.y);
    return ys;
}

}  // namespace

// A 325-pixel plot: ten rows; 32768 / 325 = 100 and 65536 / 325 = 201 per row.
TEST(PlotScaleTest, ScalesOfA325PixelPlot) {
    // Lines start at the bottom edge and go up 32 pixels at a time: 325 - 10 * 32 = 5 is the
    // eleventh. The scales have one entry fewer, as the topmost line carries no mark.
    EXPECT_EQ(HorizontalLines(325),
              (std::vector<int>{325, 293, 261, 229, 197, 165, 133, 101, 69, 37, 5}));
    const std::vector<int> rows{325, 293, 261, 229, 197, 165, 133, 101, 69, 37};
    EXPECT_EQ(Ys(LeftScale(325)), rows);
    EXPECT_EQ(Ys(RightScale(325)), rows);
    // The step is rounded down once and then added up, so the tenth mark reads 900. The right
    // scale starts at -1023 and adds 201 each time.
    EXPECT_EQ(Values(LeftScale(325)),
              (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_EQ(Values(RightScale(325)),
              (std::vector<int>{-1023, -822, -621, -420, -219, -18, 183, 384, 585, 786}));
}

TEST(PlotScaleTest, RowsAndStepsByHeight) {
    struct Case {
        int height;
        size_t lines;
        size_t marks;
        int leftStep;
        int rightStep;
    };
    // Height 200 holds 200 / 32 = 6 whole rows, so 7 lines and 6 marks, with steps 32768 / 200 =
    // 163 and 65536 / 200 = 327. Height 31 has no whole row but keeps the bottom line. Zero and
    // negative heights give nothing and must not be divided by.
    for (auto c :
         {Case{325, 11, 10, 100, 201}, Case{200, 7, 6, 163, 327}, Case{64, 3, 2, 512, 1024},
          Case{31, 1, 0, 0, 0}, Case{0, 0, 0, 0, 0}, Case{-40, 0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        EXPECT_EQ(HorizontalLines(c.height).size(), c.lines);
        auto left = LeftScale(c.height);
        auto right = RightScale(c.height);
        // The sizes are asserted because the lines below index into both lists.
        ASSERT_EQ(left.size(), c.marks);
        ASSERT_EQ(right.size(), c.marks);
        // With fewer than two marks there is no step to measure.
        if (c.marks < 2) continue;
        EXPECT_EQ(left[1].value - left[0].value, c.leftStep);
        EXPECT_EQ(right[1].value - right[0].value, c.rightStep);
        EXPECT_EQ(right[0].value, -1023);
    }
}

TEST(PlotScaleTest, VerticalLinesEveryCellTenPixelsEarly) {
    // Line k stands at 32 * k - 10, so 22, 54 and 86 for width 100. Width 588 has 18 whole cells,
    // and its last line is at 576 - 10 = 566.
    EXPECT_EQ(VerticalLines(100), (std::vector<int>{22, 54, 86}));
    EXPECT_EQ(VerticalLines(588).size(), 18u);
    EXPECT_EQ(VerticalLines(588).back(), 566);
    EXPECT_TRUE(VerticalLines(31).empty());
    EXPECT_TRUE(VerticalLines(0).empty());
}

// The cross-hair shows only for 0 < x <= width and 0 < y < height; near the top (position
// above 960) its numbers go below the line.
TEST(CrossHairTest, ReadoutAndHiding) {
    struct Case {
        const char* what;
        int x, y, width, height;
        bool shown;
        // The defaults serve the hidden rows, whose numbers are never compared.
        int position = 0, signedValue = 0, textY = 0;
    };
    // Normally the text sits 15 pixels above the line, as in 162 - 15 = 147. Above 960 it takes
    // the line's own y: row 17 reads 962 and gives 17, while row 18 reads 959 and gives 3. Exactly
    // 960 still counts as the normal case. The x coordinate affects only whether the cross-hair
    // shows.
    const Case cases[] = {
        {"middle of a 325-pixel plot", 100, 162, 588, 325, true, 509, 0, 147},
        {"right edge", 588, 162, 588, 325, true, 509, 0, 147},
        {"just above 960: text below the line", 100, 17, 588, 325, true, 962, 913, 17},
        {"just below 960: text above the line", 100, 18, 588, 325, true, 959, 907, 3},
        {"exactly 960: text above the line", 100, 56, 588, 1024, true, 960, 912, 41},
        {"bottom row", 100, 324, 588, 325, true, 3, -1020, 309},
        {"top row", 100, 0, 588, 325, false},
        {"left column", 0, 162, 588, 325, false},
        {"right of the plot", 589, 162, 588, 325, false},
        {"below the plot", 100, 325, 588, 325, false},
        {"above the plot", 100, -1, 588, 325, false},
        {"plot of no height", 1, 1, 10, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto readout = CrossHair::At(c.x, c.y, c.width, c.height);
        // Must stop the test on a mismatch, since the readout is dereferenced below.
        ASSERT_EQ(readout.has_value(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(readout->position, c.position);
        EXPECT_EQ(readout->signedValue, c.signedValue);
        EXPECT_EQ(readout->textY, c.textY);
    }
}
