// SPDX-License-Identifier: GPL-3.0-or-later
// What a playback sends and when, worked out before anything moves.
#include <gtest/gtest.h>

#include "MotionPlan.h"

using namespace std::chrono_literals;
using std::chrono::microseconds;

// The speed that covers a distance in a time, in Moving Speed units of 2.27 positions a second:
// rounded up (never late), never 0 (that would be full speed), at most full speed.
TEST(MotionPlanTest, SpeedForADistanceInATime) {
    struct Case {
        int distance;
        double seconds;
        int speed;
    };
    const Case cases[] = {
        {227, 1, 100}, {228, 1, 101},     {100, 0.5, 89}, {0, 1, 1},
        {1, 10, 1},    {1023, 0.1, 1023}, {500, 0, 1023}, {500, -1, 1023},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MotionPlan::SpeedFor(c.distance, c.seconds), c.speed)
            << c.distance << " in " << c.seconds << " s";
}

// A recording: the lead-in from where the servos are, then each step one sample ahead, due at
// the sample before it, so the servos pass each sample at its (scaled) time; the last never
// slower than the frames before it. Poses: due one after
// another, each with its own move time. The bytes of one step in full.
TEST(MotionPlanTest, StepsOfARecordingAndOfPoses) {
    Motion motion;
    motion.ids = {1, 2};
    motion.samples = {{1.0, {612, 312}}, {1.2, {622, 312}}, {1.5, {612, 300}}};
    motion.poses = {{"A", 500, {612, 312}}, {"B", 2000, {100, 900}}};

    const auto recording = MotionPlan::Build(motion, false, {512, 512}, 2, 500ms);
    ASSERT_EQ(recording.steps.size(), 3u);
    EXPECT_EQ(recording.steps[0].what, "to the start");
    EXPECT_EQ(recording.steps[0].packet,
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFE, 0x0E, 0x83, 0x1E, 0x04, 0x01, 0x64, 0x02,
                                    0x59, 0x00, 0x02, 0x38, 0x01, 0xB1, 0x00, 0xA2}));
    struct Expected {
        microseconds due;
        const char* what;
        int speed1, speed2;
    };
    const Expected expected[] = {
        {0us, "to the start", 89, 177},
        {500ms, "frame 2 (1.200 s)", 45, 1},   // 10 units in 0.1 s at twice the pace
        // 10 and 12 units in 0.15 s, the last frame at least at the pace of the frames before
        // it: servo 1 at frame 2's 45 (a servo behind catches up), servo 2 at its own 36.
        {600ms, "frame 3 (1.500 s)", 45, 36},
    };
    for (size_t k = 0; k < 3; ++k) {
        const MotionPlan::Step& step = recording.steps[k];
        EXPECT_EQ(step.due, expected[k].due) << k;
        EXPECT_EQ(step.what, expected[k].what);
        EXPECT_EQ(step.goals[0].speed, expected[k].speed1) << step.what;
        EXPECT_EQ(step.goals[1].speed, expected[k].speed2) << step.what;
        EXPECT_EQ(step.goals[1].position, motion.samples[k].positions[1]);
    }
    EXPECT_EQ(recording.end, 750ms);

    const auto poses = MotionPlan::Build(motion, true, {612, 312}, 1, 500ms);
    ASSERT_EQ(poses.steps.size(), 2u);
    EXPECT_EQ(poses.steps[0].due, 0us);
    EXPECT_EQ(poses.steps[0].goals[0].speed, 1) << "already there";
    EXPECT_EQ(poses.steps[1].due, 500ms);
    EXPECT_EQ(poses.steps[1].what, "pose 2 \"B\"");
    EXPECT_EQ(poses.steps[1].goals[0].speed, 113);  // 512 units in 2 s
    EXPECT_EQ(poses.steps[1].goals[1].speed, 130);  // 588 units in 2 s
    EXPECT_EQ(poses.end, 2500ms);
}
