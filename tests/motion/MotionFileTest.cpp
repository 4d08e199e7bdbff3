// SPDX-License-Identifier: GPL-3.0-or-later
// Motion files, their CSV, IDs mapped to other servos, and the pose list's edits.
#include <gtest/gtest.h>

#include "MotionFile.h"
#include "PoseList.h"

namespace {

Motion Sample() {
    Motion motion;
    motion.ids = {1, 7};
    motion.rate = 48.25;
    motion.samples = {{0, {512, 300}}, {0.021, {515, 298}}, {0.0405, {519, 297}}};
    motion.poses = {{"Rest", 1000, {512, 512}}, {"Wave, high", 400, {800, 100}}};
    return motion;
}

}  // namespace

// Written and read back, a motion is the same; its CSV has a column per servo.
TEST(MotionFileTest, RoundTripAndCsv) {
    const Motion motion = Sample();
    std::string why;
    const auto back = MotionFile::Parse(MotionFile::ToJson(motion), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->ids, motion.ids);
    EXPECT_DOUBLE_EQ(back->rate, 48.25);
    ASSERT_EQ(back->samples.size(), 3u);
    EXPECT_DOUBLE_EQ(back->samples[2].time, 0.0405);
    EXPECT_EQ(back->samples[2].positions, (std::vector<int>{519, 297}));
    ASSERT_EQ(back->poses.size(), 2u);
    EXPECT_EQ(back->poses[1].name, "Wave, high");
    EXPECT_EQ(back->poses[1].moveMs, 400);
    EXPECT_EQ(back->poses[1].positions, (std::vector<int>{800, 100}));

    EXPECT_EQ(MotionFile::SamplesCsv(motion),
              "time_s,servo_1,servo_7\n0.000000,512,300\n0.021000,515,298\n0.040500,519,297\n");
    EXPECT_EQ(
        MotionFile::PosesCsv(motion),
        "pose,name,move_ms,servo_1,servo_7\n1,Rest,1000,512,512\n2,\"Wave, high\",400,800,100\n");
}

// A file that is not a motion, or a motion that does not add up, is refused with where it fails.
TEST(MotionFileTest, RefusalsSayWhereAndWhy) {
    const std::string servos =
        R"("format": "vornak-motion", "version": 1, "servos": [{"id": 1}, {"id": 2}])";
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"{", "not a motion file: the text is not JSON"},
        {"[1]", "the text is not a JSON object"},
        {R"({"format": "vornak-backup", "version": 1})",
         "not a motion file (format \"vornak-backup\")"},
        {R"({"format": "vornak-motion", "version": 2, "servos": [{"id": 1}]})",
         "version 2: this program reads version 1"},
        {R"({"format": "vornak-motion", "version": 1})", "the file: \"servos\" is missing"},
        {R"({"format": "vornak-motion", "version": 1, "servos": []})", "no servos"},
        {R"({"format": "vornak-motion", "version": 1, "servos": [{"id": 254}]})",
         "servos[0] \"id\": a servo ID 0..253 expected"},
        {R"({"format": "vornak-motion", "version": 1, "servos": [{"id": 3}, {"id": 3}]})",
         "servo 3 is there twice"},
        {"{" + servos + R"(, "samples": [{"t": 0, "positions": [1, 2, 3]}]})",
         "samples[0]: 3 positions for 2 servos"},
        {"{" + servos + R"(, "samples": [{"t": 0, "positions": [1, 1024]}]})",
         "samples[0]: positions 0..1023 expected"},
        {"{" + servos +
             R"(, "samples": [{"t": 0.5, "positions": [1, 2]}, {"t": 0.4, "positions": [1, 2]}]})",
         "samples[1]: its time is before the sample's before it"},
        {"{" + servos + R"(, "samples": [{"positions": [1, 2]}]})", "samples[0]: \"t\" is missing"},
        {"{" + servos + R"(, "poses": [{"name": "A", "move_ms": 5, "positions": [1, 2]}]})",
         "poses[0] \"move_ms\": a move time of 10..600000 ms expected"},
        {"{" + servos + R"(, "poses": [{"name": 3, "move_ms": 50, "positions": [1, 2]}]})",
         "poses[0] \"name\": a text expected"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(MotionFile::Parse(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    std::string why;
    std::string many = R"({"format": "vornak-motion", "version": 1, "servos": [)";
    for (int id = 0; id < 51; ++id)
        many += std::string(id ? "," : "") + R"({"id": )" + std::to_string(id) + "}";
    EXPECT_FALSE(MotionFile::Parse(many + "]}", &why));
    EXPECT_EQ(why, "51 servos: at most 50 move together");
}

// A motion recorded on other servos is played on these by mapping IDs; a map that names a servo
// the motion lacks, or that would make two servos one, is refused.
TEST(MotionFileTest, IdsMapToOtherServosOrAreRefused) {
    struct Case {
        std::map<uint8_t, uint8_t> map;
        std::vector<uint8_t> ids;  // empty: refused
        const char* says;
    };
    const Case cases[] = {
        {{}, {1, 7}, ""},
        {{{1, 3}, {7, 4}}, {3, 4}, ""},
        {{{1, 7}, {7, 1}}, {7, 1}, ""},
        {{{7, 1}}, {}, "two servos of the motion would both be servo 1"},
        {{{2, 5}}, {}, "the motion has no servo 2 to map"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto mapped = MotionFile::MapIds(Sample(), c.map, &why);
        EXPECT_EQ(mapped.has_value(), !c.ids.empty()) << why;
        if (mapped)
            EXPECT_EQ(mapped->ids, c.ids);
        else
            EXPECT_EQ(why, c.says);
    }
}

// Poses as the user edits them: captured under the next free name, moved, renamed, timed,
// deleted; an index out of range or a move time out of range changes nothing.
TEST(MotionFileTest, PoseListEdits) {
    std::vector<MotionPose> poses;
    for (int i = 0; i < 3; ++i) PoseList::Capture(poses, {100 * i, 0});
    std::string why;
    ASSERT_TRUE(PoseList::Remove(poses, 0, &why));
    EXPECT_EQ(PoseList::Capture(poses, {900, 0}), 2u);
    const auto names = [&] {
        std::string text;
        for (const MotionPose& pose : poses)
            text += pose.name + "/" + std::to_string(pose.moveMs) + " ";
        return text;
    };
    EXPECT_EQ(names(), "Pose 2/1000 Pose 3/1000 Pose 1/1000 ");
    ASSERT_TRUE(PoseList::Move(poses, 2, 0, &why));
    ASSERT_TRUE(PoseList::Move(poses, 0, 1, &why));
    EXPECT_EQ(names(), "Pose 2/1000 Pose 1/1000 Pose 3/1000 ");
    ASSERT_TRUE(PoseList::Rename(poses, 1, "Grip", &why));
    ASSERT_TRUE(PoseList::SetMoveTime(poses, 1, 250, &why));
    EXPECT_EQ(names(), "Pose 2/1000 Grip/250 Pose 3/1000 ");
    EXPECT_EQ(poses[1].positions, (std::vector<int>{900, 0}));

    EXPECT_FALSE(PoseList::SetMoveTime(poses, 1, 5, &why));
    EXPECT_EQ(why, "a move time of 10..600000 ms");
    EXPECT_FALSE(PoseList::Move(poses, 0, 3, &why));
    EXPECT_EQ(why, "there is no pose 4");
    EXPECT_FALSE(PoseList::Remove(poses, 3, &why));
    EXPECT_FALSE(PoseList::Rename(poses, 7, "x", &why));
    EXPECT_EQ(names(), "Pose 2/1000 Grip/250 Pose 3/1000 ");
}
