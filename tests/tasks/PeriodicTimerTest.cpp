// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CPeriodicTimer.h"

using namespace std::chrono_literals;

namespace {

// Waits up to five seconds for done(); false when it never held.
template <typename Done>
bool WaitUntil(Done done) {
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(1ms);
    return done();
}

}  // namespace

TEST(PeriodicTimerTest, TicksOnItsOwnThreadUntilStopped) {
    CPeriodicTimer timer;
    std::atomic<int> ticks{0};
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    timer.Start(1ms, [&] {
        if (std::this_thread::get_id() == caller) onCaller = true;
        ++ticks;
    });
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return ticks.load() >= 20; }));
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    int atStop = ticks.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks.load(), atStop);  // no tick after Stop has returned
    EXPECT_FALSE(onCaller.load());
    // The timing of the run counts every tick.
    EXPECT_EQ(timer.RunTiming().ticks, static_cast<uint64_t>(atStop));

    timer.Start(1h, [] {});  // a new run starts its timing afresh
    EXPECT_EQ(timer.RunTiming().ticks, 0u);
    timer.Stop();
}

TEST(PeriodicTimerTest, StopWaitsForARunningTickAndTheTimerRestarts) {
    CPeriodicTimer timer;
    std::atomic<bool> inTick{false}, tickDone{false};
    timer.Start(1ms, [&] {
        inTick = true;
        std::this_thread::sleep_for(50ms);
        tickDone = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return inTick.load(); }));
    timer.Stop();
    EXPECT_TRUE(tickDone.load());

    std::atomic<int> ticks{0};
    timer.Start(2ms, [&] { ++ticks; });
    ASSERT_TRUE(WaitUntil([&] { return ticks.load() >= 3; }));
    timer.Stop();
}

// The owner stops the timer at any moment of a tick, again and again: Stop never hangs and no
// tick runs after it returned. Ticks read only what the owner handed them (an atomic).
TEST(PeriodicTimerTest, StopAtAnyMomentOfATickNeverHangs) {
    CPeriodicTimer timer;
    std::atomic<int> snapshot{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> lateTicks{0};
    for (int round = 0; round < 200; ++round) {
        stopped = false;
        std::atomic<int> ticks{0};
        timer.Start(std::chrono::microseconds(100 + round % 7 * 50), [&] {
            if (stopped.load()) ++lateTicks;
            auto seen = static_cast<unsigned>(snapshot.load());
            for (int i = 0; i < round % 5 * 200; ++i) seen = seen * 31u + static_cast<unsigned>(i);  // a tick of some length
            snapshot.store(static_cast<int>(seen & 0xFF));
            ++ticks;
        });
        if (round % 3 == 0) {
            ASSERT_TRUE(WaitUntil([&] { return ticks.load() > 0; }));
        }
        snapshot.store(round);
        timer.Stop();
        stopped = true;
        EXPECT_FALSE(timer.IsRunning());
    }
    EXPECT_EQ(lateTicks.load(), 0);
}
