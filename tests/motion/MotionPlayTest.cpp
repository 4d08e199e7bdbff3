// SPDX-License-Identifier: GPL-3.0-or-later
// Playing motions on the simulated bus: the recorded timing on the wire, what is refused before
// anything moves, a stop in the middle, poses whose moves arrive together, a dry run.
#include <algorithm>
#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

#include "CMotionPlayer.h"
#include "ControlTable.h"
#include "MotionBusFixture.h"
#include "MotionPlan.h"

using namespace std::chrono_literals;
using Player = CMotionPlayer;
using Result = CMotionPlayer::Outcome::Result;

namespace {

class MotionPlayTest : public MotionBusFixture {
protected:
    Clock::time_point OnTheWire(const SimTraceEntry& entry) const {
        return bus->Trace().Origin() + std::chrono::duration_cast<Clock::duration>(entry.time);
    }
    static Motion Recording(std::vector<uint8_t> ids, std::vector<double> times,
                            const std::function<int(size_t servo, size_t k)>& position) {
        Motion motion;
        motion.ids = std::move(ids);
        for (size_t k = 0; k < times.size(); ++k) {
            MotionSample sample{times[k], {}};
            for (size_t i = 0; i < motion.ids.size(); ++i)
                sample.positions.push_back(position(i, k));
            motion.samples.push_back(sample);
        }
        return motion;
    }
    static Player::Options Options(double speed = 1, bool poses = false) {
        Player::Options options;
        options.speed = speed;
        options.poses = poses;
        options.torqueOn = true;
        options.leadIn = 100ms;
        return options;
    }
    // The program's SYNC WRITEs, and whether any other packet but a READ was written.
    std::vector<SimTraceEntry> SyncWrites(size_t from = 0) {
        std::vector<SimTraceEntry> found;
        const auto written = Written();
        for (size_t i = from; i < written.size(); ++i)
            if (IsSyncWrite(written[i])) found.push_back(written[i]);
        return found;
    }
    size_t WritesBesidesReads(size_t from) {
        const auto written = Written();
        return static_cast<size_t>(
            std::count_if(written.begin() + static_cast<long>(std::min(from, written.size())),
                          written.end(), [](const SimTraceEntry& entry) {
                              return entry.bytes.size() < 5 || entry.bytes[4] != ServoPacket::kRead;
                          }));
    }
};

}  // namespace

// Every step goes out as its own SYNC WRITE, byte for byte as planned, at its time: never before
// it, and in the middle within 25 ms of it (a loaded machine wakes the player, the writer and the
// simulated bus late now and then: the benchmark saw a median of 9 ms at a load of 6 on two cores;
// an idle machine keeps within a millisecond, see docs/PERFORMANCE.md). A plan followed at the
// wrong pace or from the wrong start is off by tens or hundreds of ms. Played again at twice the
// speed, the times halve.
TEST_F(MotionPlayTest, PlaysTheRecordingAtItsTimingOnTheWire) {
    StartBus({Servo(1), Servo(2)});
    const Motion motion = Recording(
        {1, 2}, {0, 0.04, 0.10, 0.13, 0.20, 0.26, 0.30, 0.38, 0.40, 0.50},
        [](size_t servo, size_t k) { return servo == 0 ? 500 + 10 * int(k) : 520 - 10 * int(k); });
    CMotionPlayer player(line);
    for (double speed : {1.0, 2.0}) {
        SCOPED_TRACE(speed);
        const size_t before = SyncWrites().size();
        std::vector<MotionPlan::Step> steps;
        const auto outcome =
            player.Play(motion, Options(speed), {},
                        [&](const MotionPlan::Step& step) { steps.push_back(step); });
        ASSERT_TRUE(outcome.Ok()) << outcome.text;
        ASSERT_EQ(steps.size(), motion.samples.size() + (speed == 1 ? 1 : 0))
            << "torque on, the first time only";
        EXPECT_EQ(steps.back().due,
                  100ms + std::chrono::microseconds(std::llround(0.40 / speed * 1e6)));
        const auto wire = SyncWrites();
        ASSERT_EQ(wire.size(), before + steps.size());
        std::vector<double> lateMs;
        for (size_t j = 0; j < steps.size(); ++j) {
            EXPECT_EQ(wire[before + j].bytes, steps[j].packet) << steps[j].what;
            lateMs.push_back(std::chrono::duration<double, std::milli>(
                                 OnTheWire(wire[before + j]) - (outcome.start + steps[j].due))
                                 .count());
            EXPECT_GE(lateMs.back(), -1) << steps[j].what << " went out early";
        }
        std::sort(lateMs.begin(), lateMs.end());
        EXPECT_LE(lateMs[lateMs.size() / 2], 15)
            << "median lateness; the most: " << lateMs.back() << " ms";
        std::this_thread::sleep_for(150ms);  // the last move ends
        EXPECT_EQ(Register16(1, ControlTable::kPresentPosition), 590);
        EXPECT_EQ(Register16(2, ControlTable::kPresentPosition), 430);
    }
}

// Everything that refuses a motion is found by reading before anything moves: afterwards the
// line has carried READs only.
TEST_F(MotionPlayTest, RefusesBeforeAnythingMoves) {
    StartBus({Servo(1), Servo(2), Servo(3)});
    Write(2, {ControlTable::kCwAngleLimit, 200, 0, 0x20, 0x03});  // 200..800
    Write(3, {ControlTable::kCwAngleLimit, 0, 0, 0, 0});          // turns as a motor
    const size_t setUp = Written().size();

    Motion reach = Recording({1, 2}, {0, 0.1, 0.2, 0.3}, [](size_t servo, size_t k) {
        return servo == 1 && k == 2 ? 900 : 500;
    });
    Motion poses = reach;
    poses.samples.clear();
    poses.poses = {{"Rest", 500, {500, 500}}, {"Reach", 500, {500, 100}}};
    Motion wheel = Recording({1, 3}, {0}, [](size_t, size_t) { return 500; });
    Motion absent = Recording({1, 7}, {0}, [](size_t, size_t) { return 500; });
    Motion fine = Recording({1, 2}, {0, 0.1}, [](size_t, size_t) { return 500; });
    Player::Options noTorque = Options();
    noTorque.torqueOn = false;
    struct Case {
        const Motion& motion;
        Player::Options options;
        Result result;
        std::string says;
    };
    const Case cases[] = {
        {reach, Options(), Result::Refused,
         "frame 3 (0.200 s): servo 2's goal 900 is outside its angle limits 200..800; nothing was "
         "moved"},
        {poses, Options(1, true), Result::Refused,
         "pose 2 \"Reach\": servo 2's goal 100 is outside its angle limits 200..800"},
        {wheel, Options(), Result::Refused, "servo 3 turns as a motor (both angle limits 0)"},
        {fine, noTorque, Result::Refused,
         "servo 1 has its torque off: playing turns it on, which was not allowed"},
        {absent, Options(), Result::NoAnswer,
         "servo 7 of the motion cannot be read at 1000000 baud (ID 7: no answer at 1000000 baud): "
         "map its ID"},
        {fine, Options(20), Result::Refused, "the speed is a factor of 0.1 to 10"},
        {fine, Options(1, true), Result::Refused, "the motion holds no poses to play"},
    };
    CMotionPlayer player(line);
    for (const Case& c : cases) {
        size_t steps = 0;
        const auto outcome =
            player.Play(c.motion, c.options, {}, [&](const MotionPlan::Step&) { ++steps; });
        EXPECT_EQ(outcome.result, c.result) << c.says;
        EXPECT_NE(outcome.text.find(c.says), std::string::npos) << outcome.text;
        EXPECT_EQ(steps, 0u);
    }
    EXPECT_EQ(WritesBesidesReads(setUp), 0u);
    EXPECT_EQ(bus->Registers(1)->at(ControlTable::kTorqueEnable), 0);
}

// A stop while the servos move: nothing of the playback queued after it reaches the line; the
// servos then hold where they are (their positions made their goals) or go limp, as chosen, and
// the player plays again afterwards.
TEST_F(MotionPlayTest, StopMidPlayLeavesNothingAfterIt) {
    StartBus({Servo(1), Servo(2)});
    std::vector<double> times;
    for (int k = 0; k <= 100; ++k) times.push_back(k * 0.02);
    const Motion ramp = Recording({1, 2}, times, [](size_t servo, size_t k) {
        return servo == 0 ? 512 + 3 * int(k) : 512 - 3 * int(k);
    });
    CMotionPlayer player(line);
    for (const Player::AtStop atStop : {Player::AtStop::Hold, Player::AtStop::Limp}) {
        const bool hold = atStop == Player::AtStop::Hold;
        SCOPED_TRACE(hold ? "hold" : "limp");
        Player::Options options = Options();
        options.atStop = atStop;
        const size_t before = Written().size();
        std::atomic<size_t> queued{0};
        std::stop_source stop;
        Player::Outcome outcome;
        std::jthread playing([&] {
            outcome = player.Play(ramp, options, stop.get_token(),
                                  [&](const MotionPlan::Step&) { ++queued; });
        });
        for (int i = 0; i < 5000 && queued.load() < 10; ++i) std::this_thread::sleep_for(1ms);
        stop.request_stop();
        const size_t queuedAtStop = queued.load();
        playing.join();
        EXPECT_EQ(outcome.result, Result::Stopped);
        EXPECT_EQ(outcome.text, hold ? "stopped: the servos hold where they are"
                                     : "stopped: the servos' torque is off");
        // A step whose packet was queued as the stop came is counted just after it.
        EXPECT_LE(outcome.steps, queuedAtStop + 1);
        std::this_thread::sleep_for(300ms);  // the servos settle

        const auto written = Written();
        ASSERT_GT(written.size(), before);
        const SimTraceEntry& last = written.back();
        ASSERT_TRUE(IsSyncWrite(last));
        size_t playback = 0;
        for (size_t i = before; i + 1 < written.size(); ++i) playback += IsSyncWrite(written[i]);
        EXPECT_LE(playback, outcome.steps) << "on the wire: only what was queued before the stop";
        if (hold) {
            // The hold: each servo's position read after the stop made its goal, at full speed.
            ASSERT_EQ(last.bytes.size(), 18u);
            EXPECT_EQ(last.bytes[5], ControlTable::kGoalPosition);
            for (size_t i = 0; i < 2; ++i) {
                const uint8_t* block = &last.bytes[7 + 5 * i];
                const auto table = bus->Registers(block[0]);
                const int goal = block[1] | block[2] << 8;
                EXPECT_EQ(block[3] | block[4] << 8, 0);
                EXPECT_EQ(SimTable::Get16(*table, ControlTable::kGoalPosition), goal);
                EXPECT_EQ(SimTable::Get16(*table, ControlTable::kPresentPosition), goal)
                    << "it holds there";
                EXPECT_EQ(table->at(SimTable::kMoving), 0);
                EXPECT_EQ(table->at(ControlTable::kTorqueEnable), 1);
            }
        } else {
            EXPECT_EQ(last.bytes,
                      SyncWrite::BuildByte(ControlTable::kTorqueEnable, ramp.ids, 0).front());
            EXPECT_EQ(bus->Registers(1)->at(ControlTable::kTorqueEnable), 0);
            EXPECT_EQ(bus->Registers(2)->at(ControlTable::kTorqueEnable), 0);
        }
    }
    Motion pose = ramp;
    pose.poses = {{"There", 200, {600, 400}}};
    const auto outcome = player.Play(pose, Options(1, true), {});
    EXPECT_TRUE(outcome.Ok()) << outcome.text;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Register16(1, ControlTable::kPresentPosition), 600);
    EXPECT_EQ(Register16(2, ControlTable::kPresentPosition), 400);
}

// A recording faster than the servo can turn (388 units in 0.1 s, where full speed covers 232)
// that comes to rest: the servo falls behind, and the last frame (no distance of its own, pace
// 1, 2.27 units a second) would leave it creeping for a minute. It arrives at once.
TEST_F(MotionPlayTest, AServoThatFellBehindStillArrives) {
    StartBus({Servo(1)});
    const Motion motion = Recording({1}, {0, 0.1, 0.2}, [](size_t, size_t k) { return k == 0 ? 512 : 900; });
    CMotionPlayer player(line);
    const auto outcome = player.Play(motion, Options(), {});
    ASSERT_TRUE(outcome.Ok()) << outcome.text;
    bool arrived = false;
    for (int i = 0; i < 100 && !arrived; ++i) {
        arrived = Register16(1, ControlTable::kPresentPosition) == 900;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(arrived) << Register16(1, ControlTable::kPresentPosition);
}

// Each servo of a pose gets the speed that brings it to its goal in the pose's move time: at any
// moment of the move every servo has covered the same share of its way (within 5 %: speeds are
// whole numbers and each output speeds up for a few milliseconds), and all arrive together.
TEST_F(MotionPlayTest, PoseMovesArriveTogether) {
    StartBus({Servo(1), Servo(2), Servo(3)});
    Motion motion;
    motion.ids = {1, 2, 3};
    motion.poses = {{"Spread", 800, {312, 612, 912}}, {"Home", 400, {512, 512, 512}}};
    struct Snapshot {
        Clock::time_point at;
        int positions[3];
    };
    std::vector<Snapshot> snapshots;
    std::atomic<bool> done{false};
    CMotionPlayer player(line);
    Player::Outcome outcome;
    std::jthread playing([&] {
        outcome = player.Play(motion, Options(1, true), {});
        done = true;
    });
    while (!done.load()) {
        Snapshot snapshot{Clock::now(), {}};
        for (uint8_t id = 1; id <= 3; ++id)
            snapshot.positions[id - 1] = Register16(id, ControlTable::kPresentPosition);
        snapshots.push_back(snapshot);
        std::this_thread::sleep_for(10ms);
    }
    playing.join();
    ASSERT_TRUE(outcome.Ok()) << outcome.text;
    const std::vector<int> start{512, 512, 512};
    size_t midway[2] = {0, 0};
    for (const Snapshot& snapshot : snapshots) {
        const auto since = snapshot.at - outcome.start;
        const size_t pose = since < 800ms ? 0 : 1;
        const std::vector<int>& from = pose == 0 ? start : motion.poses[0].positions;
        const std::vector<int>& to = motion.poses[pose].positions;
        double shares[3];
        for (size_t i = 0; i < 3; ++i)
            shares[i] = double(snapshot.positions[i] - from[i]) / (to[i] - from[i]);
        const auto [low, high] = std::minmax({shares[0], shares[1], shares[2]});
        if (low < 0.1 || high > 0.9)
            continue;  // starting, or arriving (the next pose may have begun)
        ++midway[pose];
        EXPECT_LE(high - low, 0.05) << "pose " << pose + 1 << " at "
                                    << std::chrono::duration<double>(since).count() << " s";
    }
    EXPECT_GE(midway[0], 1u);
    EXPECT_GE(midway[1], 1u);
    std::this_thread::sleep_for(60ms);  // an output that turned about lost a few milliseconds
    for (uint8_t id = 1; id <= 3; ++id)
        EXPECT_NEAR(Register16(id, ControlTable::kPresentPosition), 512, 2);
}

// A dry run reads and checks the servos as a playback does, lists every step, and sends nothing.
TEST_F(MotionPlayTest, DryRunListsTheStepsAndSendsNothing) {
    StartBus({Servo(1), Servo(2)});
    const Motion motion = Recording({1, 2}, {0, 0.5, 1.0, 60}, [](size_t servo, size_t k) {
        return 300 + 100 * int(servo + k);
    });
    Player::Options options = Options();
    options.dryRun = true;
    options.loop = true;
    std::vector<MotionPlan::Step> steps;
    CMotionPlayer player(line);
    const auto outcome = player.Play(motion, options, {},
                                     [&](const MotionPlan::Step& step) { steps.push_back(step); });
    ASSERT_TRUE(outcome.Ok()) << outcome.text;
    ASSERT_EQ(steps.size(), 5u) << "torque on and one pass";
    EXPECT_EQ(steps[0].what, "torque on");
    EXPECT_EQ(steps[1].what, "to the start");
    EXPECT_EQ(steps[1].goals[0].speed, MotionPlan::SpeedFor(512 - 300, 0.1));
    EXPECT_EQ(steps[4].what, "frame 4 (60.000 s)");
    EXPECT_EQ(steps[4].due, 1100ms);
    EXPECT_EQ(WritesBesidesReads(0), 0u);
}
