// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ServoVersion.h"

// Every model of the table, the hundreds dropped from the version, and codes without a format.
TEST(ServoVersionTest, ModelFormatFilledWithMajorAndMinor) {
    struct Case {
        int version;
        int model;
        const char* text;
    };
    // The text takes the last two decimal digits of the version: 255 leaves 55 and gives 5.5, 100
    // gives 0.0, and 7 is padded to 0.7. Models 4, 252 and 255 stand next to known codes and must
    // give an empty text, not the name of a neighbour.
    const Case cases[] = {
        {23, 1, "Talvin_2.3"},       {7, 254, "Talvin_QX1_0.7"}, {123, 1, "Talvin_2.3"},
        {5, 0, "Mirok_0.5"},         {100, 2, "Pesh_0.0"},       {255, 3, "Drumo_5.5"},
        {99, 253, "Talvin_QX2_9.9"}, {0, 1, "Talvin_0.0"},       {23, 4, ""},
        {23, 252, ""},               {23, 255, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", model " << c.model);
        EXPECT_EQ(ServoVersion::Text(static_cast<uint8_t>(c.version), static_cast<uint8_t>(c.model)), c.text);
    }
}

// The two halves of the text on their own: Number needs no model, and ModelName answers an unknown
// code with an empty name.
TEST(ServoVersionTest, NumberAndModelName) {
    EXPECT_EQ(ServoVersion::Number(23), "2.3");
    EXPECT_EQ(ServoVersion::Number(123), "2.3");
    EXPECT_EQ(ServoVersion::Number(0), "0.0");
    EXPECT_EQ(ServoVersion::ModelName(1), "Talvin");
    EXPECT_EQ(ServoVersion::ModelName(253), "Talvin_QX2");
    EXPECT_EQ(ServoVersion::ModelName(4), "");
}
