// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "CSimOptions.h"

TEST(SimOptionsTest, ServoSettings) {
    std::string error;
    // Uses every key at once; temp ends up in ambient and mute in muteBlock.
    auto servo = SimServoConfig::Parse("7@115200:model=3,fw=41,pos=300,volts=7.4,temp=25,drift=0,mute=5", &error);
    ASSERT_TRUE(servo) << error;
    EXPECT_EQ(servo->id, 7);
    EXPECT_EQ(servo->baud, 115200u);
    EXPECT_EQ(servo->model, 3);
    EXPECT_EQ(servo->firmware, 41);
    EXPECT_EQ(servo->position, 300);
    EXPECT_DOUBLE_EQ(servo->volts, 7.4);
    EXPECT_DOUBLE_EQ(servo->ambient, 25);
    EXPECT_DOUBLE_EQ(servo->drift, 0);
    EXPECT_EQ(servo->muteBlock, 5);

    // Several entries sit just past a limit: 256 doesn't fit a byte, and position 1024 is one
    // above 1023. The nan entries matter because NaN compares false with both ends of a range, so
    // a plain "below or above" check would let it through.
    for (const char* bad : {"7", "254@1000000", "7@9600", "7@115200:", "7@115200:fw=256",
                            "7@115200:colour=red", "x@1000000", "7@1000000:pos=1024",
                            "7@1000000:mute=-1", "7@1000000:volts=nan", "7@1000000:temp=-nan",
                            "7@1000000:drift=nan", "7@1000000:volts=inf"}) {
        // Without this, the message of the previous entry would satisfy the check below.
        error.clear();
        EXPECT_FALSE(SimServoConfig::Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SimOptionsTest, CommandLine) {
    std::string error;
    auto defaults = CSimOptions::Parse({}, &error);
    ASSERT_TRUE(defaults);
    ASSERT_EQ(defaults->servos.size(), 6u);
    EXPECT_EQ(defaults->servos[4].baud, 115200u);
    EXPECT_EQ(defaults->servos[5].baud, 57600u);

    auto options = CSimOptions::Parse(
        {"--servo", "1@1000000", "--servo", "9@57600", "--com", "5", "--trace", "--seed", "42"}, &error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(options->servos.size(), 2u) << "--servo replaces the default servos";
    EXPECT_EQ(options->servos[1].id, 9);
    EXPECT_EQ(options->com, 5);
    EXPECT_TRUE(options->trace);
    EXPECT_EQ(options->seed, 42u);

    // Only the first row names its type: the compiler deduces the list's element type from it, as
    // the bare braces of the others give it nothing to go by.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--com", "0"}, {"--com"}, {"--bogus"},
                                         {"--seed", "x"}, {"--servo", "300@1000000"}})
        EXPECT_FALSE(CSimOptions::Parse(bad, &error)) << bad[0];
}
