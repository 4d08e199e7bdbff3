// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "CSimOptions.h"

// Checks how the simulator's text settings become values: SimServoConfig::Parse reads one servo as
// ID@BAUD with optional key=value settings after a colon, and CSimOptions::Parse reads the whole
// command line. Both return an empty result for bad input and put the reason in the error string,
// so the tests pair accepted texts with their field values and refused ones with their messages.
// The help text is checked against the parser's own list of keys, and hand paths are checked by
// the positions they give at chosen times.
TEST(SimOptionsTest, ServoSettings) {
    std::string error;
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

    // Several entries sit just past a limit: ID 254, fw=256 and pos=1024. A NaN compares false
    // with everything, so a range check that only asks whether a value is too low or too high
    // would let it through.
    for (const char* bad : {"7", "254@1000000", "7@9600", "7@115200:", "7@115200:fw=256",
                            "7@115200:colour=red", "x@1000000", "7@1000000:pos=1024",
                            "7@1000000:mute=-1", "7@1000000:volts=nan", "7@1000000:temp=-nan",
                            "7@1000000:drift=nan", "7@1000000:volts=inf"}) {
        // Emptied each time, so a message left by the previous entry cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(SimServoConfig::Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SimOptionsTest, CommandLine) {
    std::string error;
    // An empty command line is valid and gives the six default servos, which do not all share one
    // rate.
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

    // Only the first entry names its type: the bare inner braces give the compiler nothing to
    // deduce from, so they take the type from it.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--com", "0"}, {"--com"}, {"--bogus"},
                                         {"--seed", "x"}, {"--servo", "300@1000000"}})
        EXPECT_FALSE(CSimOptions::Parse(bad, &error)) << bad[0];
}

TEST(SimOptionsTest, WhereServosDiffer) {
    std::string error;
    // With no colon and no settings, each field keeps its default.
    auto plain = SimServoConfig::Parse("7@115200", &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->newIdAnswers);
    EXPECT_EQ(plain->eepromBusyMs, 0);
    EXPECT_EQ(plain->alarm, 0);
    EXPECT_EQ(plain->returnLevel, 2);

    auto servo =
        SimServoConfig::Parse("7@115200:idanswer=new,eeprom=1000,alarm=0x2A,level=0", &error);
    ASSERT_TRUE(servo) << error;
    EXPECT_TRUE(servo->newIdAnswers);
    EXPECT_EQ(servo->eepromBusyMs, 1000);
    EXPECT_EQ(servo->alarm, 0x2A);
    EXPECT_EQ(servo->returnLevel, 0);
    // Keys may come in a different order, and "old" spells out the default that leaving idanswer
    // away gives.
    servo = SimServoConfig::Parse("7@115200:alarm=255,idanswer=old,level=1", &error);
    ASSERT_TRUE(servo) << error;
    EXPECT_EQ(servo->alarm, 255);
    EXPECT_FALSE(servo->newIdAnswers);
    EXPECT_EQ(servo->returnLevel, 1);
    // "set" may be repeated, and each one adds a pair in the order given. Address and value each
    // take decimal or hex: 17:0x80 gives {17, 0x80}, and 0x0B:200 gives {11, 200}.
    servo = SimServoConfig::Parse("7@115200:broken=1,stuck=1,set=17:0x80,set=0x0B:200", &error);
    ASSERT_TRUE(servo) << error;
    EXPECT_TRUE(servo->brokenApplication);
    EXPECT_TRUE(servo->stuck);
    EXPECT_EQ(servo->presets, (std::vector<std::pair<uint8_t, uint8_t>>{{17, 0x80}, {11, 200}}));
}

// A refused setting says which one and what it may be.
TEST(SimOptionsTest, RefusedSettingsSayWhy) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Some entries hold the message's full wording, others only the part that gives the allowed
    // range; the check below searches for either within the error.
    const Case cases[] = {
        {"7@1000000:idanswer=yes", "bad value in \"idanswer=yes\" (idanswer: old or new)"},
        {"7@1000000:eeprom=1001", "bad value in \"eeprom=1001\" (eeprom: 0..1000 ms)"},
        {"7@1000000:eeprom=-1", "(eeprom: 0..1000 ms)"},
        {"7@1000000:alarm=256", "(alarm: 0..255 or 0x00..0xFF)"},
        {"7@1000000:alarm=0x100", "(alarm: 0..255 or 0x00..0xFF)"},
        {"7@1000000:alarm=0x", "(alarm: 0..255 or 0x00..0xFF)"},
        {"7@1000000:alarm=0x-1", "(alarm: 0..255 or 0x00..0xFF)"},
        {"7@1000000:alarm=1f", "(alarm: 0..255 or 0x00..0xFF)"},
        {"7@1000000:level=3", "bad value in \"level=3\" (level: 0, 1 or 2)"},
        {"7@1000000:pos=1024", "(pos: 0..1023)"},
        {"7@1000000:colour=red", "unknown setting \"colour\" (keys: model, fw, pos, volts, temp, "
                                 "drift, mute, idanswer, eeprom, alarm, level, broken, stuck, set, hand)"},
        {"7@1000000:broken=yes", "(broken: 0 or 1)"},
        {"7@1000000:set=50:1", "(set: ADDR:VALUE, address 0..49, value 0..255)"},
        {"7@1000000:set=17", "(set: ADDR:VALUE"},
        {"7@1000000:level", "\"level\" is not key=value"},
    };
    // A reverse search from position 0 can match only at the start, so a result of 0 means that
    // the message opens with the refused text and a colon.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SimServoConfig::Parse(c.text, &error)) << c.text;
        // The text and what is wrong with it; the option that carried it is the caller's to name.
        EXPECT_EQ(error.rfind(std::string(c.text) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }

    // Every key the parser knows is explained in the help.
    std::string error;
    SimServoConfig::Parse("7@1000000:colour=red", &error);
    // The 7 is the length of "(keys: ", so the list starts at its first key.
    const std::string keys = error.substr(error.find("(keys: ") + 7);
    const std::string help = CSimOptions::Help();
    // Each key ends at a comma or the closing bracket, and end + 2 skips the comma and the space
    // after it. After the last key the same step goes beyond the closing bracket, which ends the
    // loop when the bracket ends the message.
    for (size_t at = 0; at < keys.size();) {
        const size_t end = keys.find_first_of(",)", at);
        const std::string key = keys.substr(at, end - at);
        // The space before and the equals sign after make the search match a whole key, not the
        // tail of a longer word.
        EXPECT_NE(help.find(" " + key + "="), std::string::npos) << key;
        at = end + 2;
    }
}

// The hand's path: a wave or a file of points, each refusal with its reason.
TEST(SimOptionsTest, HandPaths) {
    const std::string file = ::testing::TempDir() + "hand-path.txt";
    // The file mixes what the reader must accept: a comment line, an empty line, a comma between
    // the numbers and a comment after a point.
    std::ofstream(file) << "# ms position\n0 512\n500, 800  # up\n\n1000 300\n";
    std::string error;
    // The comma after the file name ends the path, so pos=400 is read as a setting of its own.
    auto servo = SimServoConfig::Parse("3@1000000:hand=file:" + file + ",pos=400", &error);
    ASSERT_TRUE(servo && servo->hand) << error;
    // Halfway between the points at 0 and 500 ms: 512 + (800 - 512) * 250 / 500 = 656. The 400
    // passed in has no part in a file's path.
    EXPECT_DOUBLE_EQ(servo->hand->At(250, 400), 656);
    // Past the last point, at 1000 ms, the hand stays at that point's 300.
    EXPECT_DOUBLE_EQ(servo->hand->At(2000, 400), 300);
    servo = SimServoConfig::Parse("3@1000000:hand=sine:150:2000", &error);
    ASSERT_TRUE(servo && servo->hand) << error;
    // A wave swings around the position passed in: 500 ms is a quarter of the 2000 ms period,
    // where the sine is 1, so 400 + 150 = 550. The tolerance allows for rounding in the sine.
    EXPECT_NEAR(servo->hand->At(500, 400), 550, 1e-9);
    // The peak would be 1000 + 150 = 1150, which is held at 1023.
    EXPECT_DOUBLE_EQ(servo->hand->At(500, 1000), 1023) << "within the output's range";

    // The first file fails at its second line, where the position is no number; the other is well
    // formed but starts at 10 ms, leaving the time before it without a position.
    std::ofstream(file + ".bad") << "0 512\n400 x\n";
    std::ofstream(file + ".late") << "10 512\n";
    struct Case {
        std::string text;
        const char* says;
    };
    // The last two entries differ: the first path does not exist, while /dev/zero can be opened
    // but never ends, so reading it to the end would not return.
    const Case cases[] = {
        {"sine:150", "sine:A:MS, triangle:A:MS"},
        {"square:150:2000", "sine:A:MS, triangle:A:MS"},
        {"sine:1024:2000", "(A 0..1023, MS 10..3600000)"},
        {"triangle:100:5", "(A 0..1023, MS 10..3600000)"},
        {"sine:nan:2000", "(A 0..1023"},
        {"file:" + file + ".bad", "line 2: \"MS POSITION\" expected"},
        {"file:" + file + ".late", "the first point must be at 0 ms"},
        {"file:/nonexistent", "/nonexistent: not a readable file"},
        {"file:/dev/zero", "not a readable file"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SimServoConfig::Parse("3@1000000:hand=" + c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Covers the options that belong to the line as a whole and not to one servo: first their
// defaults, then accepted values, then refusals.
TEST(SimOptionsTest, TheAdapterAndTheLine) {
    std::string error;
    auto defaults = CSimOptions::Parse({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->echo);
    EXPECT_EQ(defaults->latency.count(), 0);
    EXPECT_EQ(defaults->corruptOneIn, 0u);

    auto options = CSimOptions::Parse({"--echo", "--latency", "16", "--corrupt", "1000"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->echo);
    EXPECT_EQ(options->latency.count(), 16);
    EXPECT_EQ(options->corruptOneIn, 1000u);
    // 255 is the highest latency accepted, as 256 is refused below, and 0 is a valid value for
    // --corrupt.
    options = CSimOptions::Parse({"--latency", "255", "--corrupt", "0"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->latency.count(), 255);

    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // The whole argument must be a number, so "16ms" is refused and not read as 16. 99999999999 is
    // more than 32 bits can hold. --echo takes no value, so the "on" after it is read as an option
    // of its own and named in the message.
    const Case cases[] = {
        {{"--latency", "256"}, "--latency: milliseconds 0..255"},
        {{"--latency", "-1"}, "--latency: milliseconds 0..255"},
        {{"--latency", "16ms"}, "--latency: milliseconds 0..255"},
        {{"--latency"}, "--latency: unknown option or missing value"},
        {{"--corrupt", "-5"}, "--corrupt: a whole number N"},
        {{"--corrupt", "0.5"}, "--corrupt: a whole number N"},
        {{"--corrupt", "99999999999"}, "--corrupt: a whole number N"},
        {{"--echo", "on"}, "on: unknown option"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(CSimOptions::Parse(c.arguments, &error)) << c.arguments[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The help must show each option with the placeholder for its value, and --echo with none.
    for (const char* option : {"--echo", "--latency MS", "--corrupt N"})
        EXPECT_NE(CSimOptions::Help().find(option), std::string::npos) << option;
}
