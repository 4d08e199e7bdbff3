// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "CSerialCom.h"
#include "PtyPeer.h"

namespace {

using namespace std::chrono_literals;

// A consumer thread with a minimal event loop: Post() queues a call, the thread runs the calls in
// order. It stands for the GUI's UI thread.
class ConsumerThread {
public:
    ConsumerThread() : m_thread([this] { Loop(); }) {}
    ~ConsumerThread() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    void Post(std::function<void()> call) {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
        }
        m_cv.notify_all();
    }
    std::thread::id Id() const { return m_thread.get_id(); }
    // Returns once every call posted so far has run.
    void Flush() {
        std::promise<void> done;
        Post([&done] { done.set_value(); });
        done.get_future().wait();
    }

private:
    void Loop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_stop || !m_calls.empty(); });
            if (m_calls.empty()) return;
            auto call = std::move(m_calls.front());
            m_calls.erase(m_calls.begin());
            lock.unlock();
            call();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::function<void()>> m_calls;
    bool m_stop = false;
    std::thread m_thread;
};

// A port whose received bytes are handled on the consumer thread by a test-provided receiver.
class HandedCom : public CSerialCom {
public:
    explicit HandedCom(ConsumerThread& consumer) {
        SetHandOverWake([this, &consumer] { consumer.Post([this] { ServiceHandOver(); }); });
    }
    ~HandedCom() override { Close(); }
    std::function<void(uint8_t)> receiver;

protected:
    void OnReceiveByte(const uint8_t* byte) override { receiver(*byte); }
};

template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 3000ms) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class SyncHandOverTest : public ::testing::Test {
protected:
    void SetUp() override { com.SetPortMap(peer.Map()); }
    // The consumer must be done with the port before it goes.
    void TearDown() override {
        com.Close();
        consumer.Flush();
    }

    PtyPeer peer;
    ConsumerThread consumer;
    HandedCom com{consumer};
};

}  // namespace

TEST_F(SyncHandOverTest, BytesAreHandledInOrderOnTheConsumerThread) {
    std::mutex mutex;
    std::vector<uint8_t> seen;
    std::atomic<bool> wrongThread{false};
    com.receiver = [&](uint8_t byte) {
        if (std::this_thread::get_id() != consumer.Id()) wrongThread = true;
        std::lock_guard lock(mutex);
        seen.push_back(byte);
    };
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    std::vector<uint8_t> sent(3000);
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i % 251);
    peer.Write(sent);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return seen.size() >= sent.size();
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, sent);
    EXPECT_FALSE(wrongThread);
}

// The GUI closes the port from inside a byte handler: the reader is waiting for that very
// handler, so closing must release it instead of waiting for it.
TEST_F(SyncHandOverTest, AReceiverThatClosesThePortDoesNotDeadlock) {
    std::atomic<int> handled{0};
    std::atomic<bool> closed{false};
    com.receiver = [&](uint8_t) {
        ++handled;
        com.Close();
        closed = true;
    };
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    peer.Write({1, 2, 3, 4, 5});
    ASSERT_TRUE(WaitUntil([&] { return closed.load(); }));
    peer.Write({6, 7});
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(handled.load(), 1);
    EXPECT_FALSE(com.IsOpen());
}

// A receiver that blocks on the consumer thread must not hold up a Close from elsewhere, and after
// it returns nothing more of the port's bytes reaches it.
TEST_F(SyncHandOverTest, CloseReleasesAReaderWaitingForABlockedReceiver) {
    std::mutex gate;
    gate.lock();
    std::atomic<int> handled{0};
    com.receiver = [&](uint8_t) {
        ++handled;
        std::lock_guard wait(gate);
    };
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    peer.Write({1, 2, 3});
    ASSERT_TRUE(WaitUntil([&] { return handled.load() == 1; }));

    auto start = std::chrono::steady_clock::now();
    com.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    gate.unlock();
    consumer.Flush();
    peer.Write({4});
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(handled.load(), 1);
}

TEST_F(SyncHandOverTest, APortClosedAndReopenedInsideAReceiverKeepsDelivering) {
    std::atomic<int> handled{0};
    com.receiver = [&](uint8_t byte) {
        ++handled;
        if (byte == 0xC0) {
            com.Close();
            com.SetBaudRate(115200);
            com.Open(PtyPeer::kPort);
        }
    };
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    peer.Write({0xC0, 0xEE});  // 0xEE belongs to the closed session
    ASSERT_TRUE(WaitUntil([&] { return handled.load() >= 1 && com.IsOpen(); }));
    std::this_thread::sleep_for(100ms);
    peer.Write({1, 2});
    EXPECT_TRUE(WaitUntil([&] { return handled.load() == 3; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(handled.load(), 3);
    EXPECT_EQ(peer.Pty().LineSpeed(), 115200u);
}
