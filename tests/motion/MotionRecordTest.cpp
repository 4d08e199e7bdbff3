// SPDX-License-Identifier: GPL-3.0-or-later
// Recording the positions of servos moved by hand on the simulated bus: what is recorded against
// the hands' scripted paths, a stop, a servo that stops answering, a pose captured.
#include <algorithm>
#include <atomic>
#include <stop_token>
#include <thread>

#include "CMotionRecorder.h"
#include "ControlTable.h"
#include "MotionBusFixture.h"
#include "PoseList.h"

using namespace std::chrono_literals;

namespace {

class MotionRecordTest : public MotionBusFixture {
protected:
    // The lowest and highest position path gives from..to ms (checked every 0.25 ms).
    static std::pair<double, double> Range(const SimHandPath& path, double origin, double from,
                                           double to) {
        double low = 1023, high = 0;
        for (double ms = std::max(0.0, from); ms <= to; ms += 0.25) {
            low = std::min(low, path.At(ms, origin));
            high = std::max(high, path.At(ms, origin));
        }
        return {low, high};
    }
};

}  // namespace

// Three servos moved by hand, one of them held by its torque until the recorder lets it go. Each
// position recorded must be one the hand's path passed through while that round was being read:
// after the round's time and before the next round's (a stale or a foreign position is outside).
// The windows follow the rounds, so a loaded machine, with longer rounds, passes as well.
TEST_F(MotionRecordTest, RecordedPositionsFollowTheHandsPaths) {
    StartBus({Servo(1), Servo(2, 400), Servo(3, 600)});
    Write(2, {ControlTable::kTorqueEnable, 1});
    std::string why;
    const SimHandPath paths[] = {
        SimHandPath::Sine(150, 1000), SimHandPath::Triangle(200, 800),
        *SimHandPath::FromPoints({{0, 600}, {300, 900}, {700, 100}}, &why)};
    const double origins[] = {512, 400, 600};
    Clock::time_point handTook[3];
    for (uint8_t id = 1; id <= 3; ++id) {
        handTook[id - 1] = Clock::now();
        ASSERT_TRUE(bus->SetHand(id, paths[id - 1]));
    }

    CMotionRecorder recorder(line);
    Motion motion;
    size_t sunk = 0;
    const auto outcome =
        recorder.Record({{1, 2, 3}, 0, false, true, 800ms}, {}, motion,
                        [&](const MotionSample&, std::span<const ServoSample> round) {
                            ++sunk;
                            EXPECT_EQ(round.size(), 3u);
                        });
    ASSERT_TRUE(outcome.Ok()) << outcome.text;
    ASSERT_GE(motion.samples.size(), 5u);
    EXPECT_EQ(sunk, motion.samples.size());
    EXPECT_EQ(motion.ids, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_GT(outcome.rate, 0);
    EXPECT_NEAR(motion.samples.back().time, 0.8, 0.3);
    for (size_t k = 0; k < motion.samples.size(); ++k) {
        const MotionSample& sample = motion.samples[k];
        const double next =
            k + 1 < motion.samples.size() ? motion.samples[k + 1].time : sample.time + 0.1;
        for (size_t i = 0; i < 3; ++i) {
            const double since =
                std::chrono::duration<double, std::milli>(outcome.start - handTook[i]).count();
            // 2 ms either side: the simulated hand moves in whole milliseconds.
            const auto [low, high] = Range(paths[i], origins[i], since + sample.time * 1000 - 2,
                                           since + next * 1000 + 2);
            EXPECT_GE(sample.positions[i], low - 1)
                << "servo " << i + 1 << " at " << sample.time << " s";
            EXPECT_LE(sample.positions[i], high + 1)
                << "servo " << i + 1 << " at " << sample.time << " s";
        }
    }
    EXPECT_EQ(bus->Registers(2)->at(ControlTable::kTorqueEnable), 0) << "let go for the hand";
}

// A stop from another thread ends the recording with what it has, and nothing more is asked on
// the line; the recorder then records again. A servo that does not answer ends a recording with
// its ID named, and one that stops answering keeps the samples taken before.
TEST_F(MotionRecordTest, StopsOnRequestAndEndsWhenAServoFallsSilent) {
    StartBus({Servo(1), Servo(2)});
    CMotionRecorder recorder(line);
    Motion motion;
    std::atomic<size_t> rounds{0};
    std::stop_source stop;
    std::jthread stopper([&] {
        while (rounds.load() < 5) std::this_thread::sleep_for(1ms);
        stop.request_stop();
    });
    auto outcome = recorder.Record({{1, 2}, 0, true, false, std::nullopt}, stop.get_token(), motion,
                                   [&](const MotionSample&, std::span<const ServoSample> round) {
                                       ++rounds;
                                       EXPECT_TRUE(round[0].temperature && round[1].voltage)
                                           << "the whole status";
                                   });
    stopper.join();
    EXPECT_TRUE(outcome.Ok()) << outcome.text;
    EXPECT_GE(motion.samples.size(), 5u);
    // The request being written at the stop still crosses the wire: 200 ms for it, on a loaded
    // machine too; nothing comes after it.
    std::this_thread::sleep_for(200ms);
    const size_t onTheWire = Written().size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Written().size(), onTheWire) << "nothing asked after the recording ended";

    outcome = recorder.Record({{2, 1}, 50, false, false, 300ms}, {}, motion);
    EXPECT_TRUE(outcome.Ok()) << outcome.text;
    EXPECT_GE(motion.samples.size(), 3u);
    EXPECT_LE(motion.samples.size(), 17u) << "about 50 rounds a second";
    EXPECT_EQ(motion.samples[0].positions, (std::vector<int>{512, 512}));

    outcome = recorder.Record({{1, 9}, 0, false, false, 300ms}, {}, motion);
    EXPECT_EQ(outcome.result, CMotionRecorder::Outcome::Result::NoAnswer);
    EXPECT_NE(outcome.text.find("ID 9: no answer at 1000000 baud after 0.0 s"), std::string::npos)
        << outcome.text;
    EXPECT_TRUE(motion.samples.empty());

    std::atomic<size_t> kept{0};
    std::jthread unplug([&] {
        while (kept.load() < 3) std::this_thread::sleep_for(1ms);
        bus->Stop();
    });
    outcome = recorder.Record({{1, 2}, 0, false, false, 5s}, {}, motion,
                              [&](const MotionSample&, std::span<const ServoSample>) { ++kept; });
    unplug.join();
    EXPECT_EQ(outcome.result, CMotionRecorder::Outcome::Result::NoAnswer);
    EXPECT_NE(outcome.text.find("the samples up to then are kept"), std::string::npos)
        << outcome.text;
    EXPECT_EQ(motion.samples.size(), kept.load());
    EXPECT_GE(kept.load(), 3u);

    for (const auto& ids : {std::vector<uint8_t>{}, {1, 1}}) {
        outcome = recorder.Record({ids, 0, false, false, 100ms}, {}, motion);
        EXPECT_EQ(outcome.result, CMotionRecorder::Outcome::Result::Refused);
    }
}

// "Capture pose" reads every chosen servo once; the pose list names it.
TEST_F(MotionRecordTest, CapturesAPose) {
    StartBus({Servo(1, 300), Servo(4, 700)});
    CMotionRecorder recorder(line);
    const uint8_t ids[] = {4, 1};
    std::string why;
    const auto positions = recorder.Capture(ids, {}, &why);
    ASSERT_TRUE(positions) << why;
    EXPECT_EQ(*positions, (std::vector<int>{700, 300}));
    std::vector<MotionPose> poses;
    EXPECT_EQ(PoseList::Capture(poses, *positions), 0u);
    EXPECT_EQ(poses[0].name, "Pose 1");
    const uint8_t absent[] = {1, 8};
    EXPECT_FALSE(recorder.Capture(absent, {}, &why));
    EXPECT_NE(why.find("ID 8: no answer"), std::string::npos) << why;
}
