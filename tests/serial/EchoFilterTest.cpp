// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEchoFilter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Line = CEchoFilter::Line;

// In all four blocks the last byte is the inverted low byte of the sum of those after the two
// 0xFF: here 1 + 2 + 1 = 4 gives 0xFB. Keep that when changing one.
const Bytes kPing1{0xFF, 0xFF, 1, 2, 1, 0xFB};
const Bytes kPing2{0xFF, 0xFF, 2, 2, 1, 0xFA};
// The first four bytes equal kPing1 and the fifth is 0 instead of 1, so echo and answer can't be
// told apart before the fifth byte.
const Bytes kAnswer1{0xFF, 0xFF, 1, 2, 0, 0xFC};   // begins like the ping
const Bytes kAnswer2{0xFF, 0xFF, 2, 2, 0, 0xFB};

// What the line does: a block written, or bytes read (in one chunk, or byte by byte).
struct Step {
    bool written;
    Bytes bytes;
    // Read steps only: the loop tests written first, so a write step ignores it.
    bool oneByOne = false;
};

}  // namespace

// Each session learns from its first block whether the line echoes; only the echo is removed,
// never an answer, however it begins and however the reads split it.
TEST(EchoFilterTest, OnlyTheEchoOfWrittenBlocksIsRemoved) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Joined output of all steps, not of the last read alone.
        Bytes handedOn;
        Line line;
    };
    // Takes a by value, so the shared constants stay unchanged.
    auto cat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // In the last case the first echo teaches kEchoes. Then kAnswer1 and kAnswer2 each arrive
    // where an echo was due; both must come out whole, and the state ends at kQuiet.
    const Case cases[] = {
        {"echoing line: echo then answer", {{true, kPing1}, {false, cat(kPing1, kAnswer1)}}, kAnswer1, Line::kEchoes},
        {"echo and answer byte by byte", {{true, kPing1}, {false, cat(kPing1, kAnswer1), true}}, kAnswer1, Line::kEchoes},
        {"two pings, one servo answers",
         {{true, kPing1}, {true, kPing2}, {false, kPing1}, {false, kPing2}, {false, kAnswer2}}, kAnswer2, Line::kEchoes},
        {"echoed pings of a search: no answers", {{true, kPing1}, {false, kPing1}, {true, kPing2}, {false, kPing2}}, {},
         Line::kEchoes},
        {"quiet line: the answer as it came", {{true, kPing1}, {false, kAnswer1, true}}, kAnswer1, Line::kQuiet},
        {"quiet line: later answers untouched",
         {{true, kPing1}, {false, kAnswer1}, {true, kPing2}, {false, kAnswer2}}, cat(kAnswer1, kAnswer2), Line::kQuiet},
        {"bytes before any write pass", {{false, {0x43, 0x43}}}, {0x43, 0x43}, Line::kUnknown},
        {"echo stops coming twice: quiet again",
         {{true, kPing1}, {false, kPing1}, {true, kPing1}, {false, kAnswer1}, {true, kPing2}, {false, kAnswer2}},
         cat(kAnswer1, kAnswer2), Line::kQuiet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new filter for each case, since what it learns about the line carries over from block
        // to block.
        CEchoFilter filter;
        Bytes out;
        for (const Step& step : c.steps) {
            if (step.written) {
                filter.Written(step.bytes.data(), step.bytes.size());
            } else if (step.oneByOne) {
                // Matching has to survive between calls here, as each call sees a single byte.
                for (uint8_t b : step.bytes) filter.Filter(&b, 1, out);
            } else {
                filter.Filter(step.bytes.data(), step.bytes.size(), out);
            }
        }
        // Checked only after the last step, so a filter may hold back an undecided beginning in
        // between.
        EXPECT_EQ(out, c.handedOn);
        EXPECT_EQ(filter.State(), c.line);
    }
}

TEST(EchoFilterTest, ResetForgetsTheLastSession) {
    CEchoFilter filter;
    filter.Written(kPing1.data(), kPing1.size());
    Bytes out;
    filter.Filter(kPing1.data(), kPing1.size(), out);
    // Without a learned echo the Reset below would have nothing to forget.
    ASSERT_EQ(filter.State(), Line::kEchoes);
    filter.Reset();
    EXPECT_EQ(filter.State(), Line::kUnknown);
    filter.Written(kPing2.data(), kPing2.size());
    filter.Filter(kAnswer2.data(), kAnswer2.size(), out);
    // Filter appends to out, so equality also shows that the first session's echo left nothing
    // there.
    EXPECT_EQ(out, kAnswer2);
    EXPECT_EQ(filter.State(), Line::kQuiet);
}
