// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ControlTable.h"

using namespace ControlTable;

// Checks the ControlTable helpers with fixed inputs: signed register values to and from their raw
// form, baud codes, and the error bit masks. Bit 10 is the sign and the low ten bits are the
// magnitude, so 0x0405 decodes to 5, negative; 0xF805 has bit 10 clear, so its higher bits are
// ignored. The tests share no state and can run in any order.
TEST(ControlTableTest, SignMagnitudeDecoding) {
    struct Case {
        uint16_t raw;
        int magnitude;
        bool negative;
    };
    for (auto c : {Case{0x0405, 5, true}, Case{0x0005, 5, false}, Case{0x0400, 0, true},
                   Case{0x07FF, 1023, true}, Case{0x03FF, 1023, false}, Case{0xF805, 5, false}}) {
        auto value = DecodeSignMagnitude(c.raw);
        EXPECT_EQ(value.magnitude, c.magnitude) << std::hex << c.raw;
        EXPECT_EQ(value.negative, c.negative) << std::hex << c.raw;
    }
}

TEST(ControlTableTest, SignMagnitudeEncoding) {
    EXPECT_EQ(EncodeSignMagnitude(-300), 0x052C);  // low byte 2C, high byte 05
    EXPECT_EQ(Low(EncodeSignMagnitude(-300)), 0x2C);
    EXPECT_EQ(High(EncodeSignMagnitude(-300)), 0x05);
    EXPECT_EQ(EncodeSignMagnitude(300), 0x012C);
    EXPECT_EQ(EncodeSignMagnitude(0), 0);
    // Too large a magnitude is clamped to 1023, not masked: 2000 & 0x3FF would leave 0x3D0 and
    // give 0x07D0.
    EXPECT_EQ(EncodeSignMagnitude(-2000), 0x07FF);
}

TEST(ControlTableTest, BaudCodesBothWays) {
    for (const auto& entry : kBaudCodes) {
        EXPECT_EQ(BaudToCode(entry.baud), entry.code);
        EXPECT_EQ(CodeToBaud(entry.code), entry.baud);
    }
    EXPECT_EQ(BaudToCode(9600), 0);  // a rate outside the table is written as code 0
    EXPECT_EQ(BaudToCode(123456), 0);
    EXPECT_FALSE(CodeToBaud(0).has_value());
    EXPECT_FALSE(CodeToBaud(2).has_value());
}

TEST(ControlTableTest, ErrorBitsCoverBitsSixToZeroOnce) {
    uint8_t all = 0;
    for (const auto& bit : kErrorBits) {
        // Tested before the bit is merged, so a mask listed twice is caught; the final 0x7F
        // catches one that is absent.
        EXPECT_EQ(all & bit.mask, 0);
        all |= bit.mask;
    }
    EXPECT_EQ(all, 0x7F);
}
