// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "CWorkerThread.h"

using namespace std::chrono_literals;

namespace {

// Stands in for the UI thread's synchronous calls: Wait() blocks until Cancel(), as a call to a UI
// thread that is busy joining the worker would. Records the order of Cancel and Renew.
class BlockingWaits : public IWorkerWaits {
public:
    void Cancel() override {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_events.push_back('C');
        m_cv.notify_all();
    }
    void Renew() override {
        std::lock_guard lock(m_mutex);
        m_cancelled = false;
        m_events.push_back('R');
    }
    // False when released by Cancel.
    bool Wait() {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_cancelled; });
        return false;
    }
    std::string Events() {
        std::lock_guard lock(m_mutex);
        return std::string(m_events.begin(), m_events.end());
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_cancelled = false;
    std::vector<char> m_events;
};

void WaitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 5000 && !flag.load(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(flag.load());
}

}  // namespace

// Cancel must end the run wherever it waits: in a long pause, or in a call into the owner's
// thread, which is the thread doing the cancelling.
TEST(WorkerThreadTest, CancelEndsTheRunWhereverItWaits) {
    enum class Where { Pause, PauseUntil, OwnerCall };
    for (Where where : {Where::Pause, Where::PauseUntil, Where::OwnerCall}) {
        SCOPED_TRACE(static_cast<int>(where));
        BlockingWaits waits;
        CWorkerThread worker(waits);
        std::atomic<bool> waiting{false}, sawCancel{false}, ranOn{false};
        worker.Start([&] {
            waiting = true;
            if (where == Where::Pause) worker.Pause(60'000);
            if (where == Where::PauseUntil) worker.PauseUntil(std::chrono::steady_clock::now() + 60s);
            if (where == Where::OwnerCall) waits.Wait();
            sawCancel = worker.Cancelled();
            if (!worker.Cancelled()) ranOn = true;
        });
        WaitFor(waiting);
        EXPECT_TRUE(worker.Running());
        worker.Cancel();  // would hang for a minute, or for ever, if a wait were not released
        EXPECT_FALSE(worker.Running());
        EXPECT_TRUE(sawCancel.load());
        EXPECT_FALSE(ranOn.load());
    }
}

// A new run begins only after the old one has ended: nothing of the old run happens once Start
// has returned, the owner's calls are renewed for the new run, and the new run is not cancelled.
TEST(WorkerThreadTest, StartCancelsAndJoinsTheRunStillGoingThenRunsAnew) {
    BlockingWaits waits;
    CWorkerThread worker(waits);
    std::atomic<bool> firstWaiting{false}, firstAfterWait{false};
    worker.Start([&] {
        firstWaiting = true;
        waits.Wait();
        worker.Pause(60'000);
        firstAfterWait = true;
    });
    WaitFor(firstWaiting);
    EXPECT_EQ(waits.Events(), "R");

    std::atomic<bool> firstDoneAtSecondStart{false}, secondCancelled{true}, secondDone{false};
    worker.Start([&] {
        firstDoneAtSecondStart = firstAfterWait.load();
        secondCancelled = worker.Cancelled();
        secondDone = true;
    });
    WaitFor(secondDone);
    EXPECT_TRUE(firstDoneAtSecondStart.load());
    EXPECT_FALSE(secondCancelled.load());
    EXPECT_EQ(waits.Events(), "RCR");
    worker.Cancel();
}

TEST(WorkerThreadTest, CancelWithoutARunAndAfterARunHasEndedIsHarmless) {
    BlockingWaits waits;
    {
        CWorkerThread worker(waits);
        worker.Cancel();
        std::atomic<bool> done{false};
        worker.Start([&] { done = true; });
        WaitFor(done);
        for (int i = 0; i < 100 && worker.Running(); ++i) std::this_thread::sleep_for(1ms);
        worker.Cancel();
        worker.Cancel();
        EXPECT_FALSE(worker.Running());
    }  // the destructor cancels again: no double join
}
