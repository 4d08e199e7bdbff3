/*
 * Runs a periodic timer against the real clock and checks, through atomics shared with its
 * callback, that ticks come on another thread, that Stop waits for a tick in progress, and that a
 * stopped timer starts again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CPeriodicTimer.h"

using namespace std::chrono_literals;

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
    while (ticks.load() < 20) std::this_thread::sleep_for(1ms);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    // Read after Stop, so a tick that was just finishing is already counted.
    int atStop = ticks.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks.load(), atStop);  // no tick after Stop has returned
    EXPECT_FALSE(onCaller.load());
}

TEST(PeriodicTimerTest, StopWaitsForARunningTickAndTheTimerRestarts) {
    CPeriodicTimer timer;
    std::atomic<bool> inTick{false}, tickDone{false};
    timer.Start(1ms, [&] {
        inTick = true;
        // Far longer than the polling below, so Stop is called while this tick still sleeps.
        std::this_thread::sleep_for(50ms);
        tickDone = true;
    });
    while (!inTick.load()) std::this_thread::sleep_for(1ms);
    timer.Stop();
    EXPECT_TRUE(tickDone.load());

    std::atomic<int> ticks{0};
    timer.Start(2ms, [&] { ++ticks; });
    while (ticks.load() < 3) std::this_thread::sleep_for(1ms);
    timer.Stop();
}
