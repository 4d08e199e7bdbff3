// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CSendingTimer.h"
#include "CServoCmd.h"
#include "IBusTap.h"
#include "PtyPeer.h"
#include "ServoPacket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The moment each packet left the writer, with its ID.
class WrittenTap : public IBusTap {
public:
    void OnBusBytes(Direction direction, const uint8_t* bytes, size_t length, Clock::time_point when,
                    uint32_t) override {
        if (direction != Direction::kWritten || length < 3) return;
        std::lock_guard lock(m_mutex);
        m_written.push_back({bytes[2], when});
    }
    // Packets to id written after the moment.
    int WrittenAfter(uint8_t id, Clock::time_point moment) {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const auto& [to, when] : m_written) count += to == id && when > moment;
        return count;
    }
    std::map<int, int> ById() {
        std::lock_guard lock(m_mutex);
        std::map<int, int> counts;
        for (const auto& written : m_written) ++counts[written.first];
        return counts;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<uint8_t, Clock::time_point>> m_written;
};

struct PingState {
    uint8_t id = 0;
    int packets = 1;
};

void PingTick(CBusSender& bus, const PingState& state) {
    for (int i = 0; i < state.packets; ++i) bus.SendPacket(state.id, ServoPacket::kPing, {});
}

class SendingTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        port.SetPortMap(peer.Map());
        port.SetBaudRate(1000000);
        port.SetTap(tap);
        ASSERT_EQ(port.Open(PtyPeer::kPort), 1) << port.LastError();
        drain = std::thread([this] {
            while (!done.load()) peer.ReadFor(20);
        });
    }
    void TearDown() override {
        done = true;
        drain.join();
    }
    void Start(CSendingTimer<PingState>& timer, uint8_t id, int packets) {
        timer.Shared() = PingState{id, packets};
        timer.Start(1ms, CBusSender(&port));
    }

    PtyPeer peer;
    std::shared_ptr<WrittenTap> tap = std::make_shared<WrittenTap>();
    CServoCmd port;
    std::atomic<bool> done{false};
    std::thread drain;  // the far end takes everything
};

}  // namespace

// Ticks every millisecond against a writer that takes a block per 10 ms: the queue holds at most
// one tick's packets, and after Stop nothing of the timer follows the block being written.
TEST_F(SendingTimerTest, AFastTimerQueuesOneTickAtMostAndStopMeansStop) {
    CSendingTimer<PingState> timer(&PingTick);
    Start(timer, 1, 2);
    size_t mostWaiting = 0;
    for (int i = 0; i < 300; ++i) {
        mostWaiting = std::max(mostWaiting, port.QueuedBlocks());
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_LE(mostWaiting, 2u);
    timer.Stop();
    const auto stopped = Clock::now();
    EXPECT_EQ(port.QueuedBlocks(), 0u);
    std::this_thread::sleep_for(200ms);
    EXPECT_LE(tap->WrittenAfter(1, stopped), 1);
    EXPECT_GT(tap->ById()[1], 10);  // it did send meanwhile

    Start(timer, 1, 2);  // used again: it sends again
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(tap->WrittenAfter(1, stopped + 200ms), 0);
}

// Two periodic senders at 1 ms, one packet a tick and two a tick, share the writer in queue order:
// the one-packet sender gets about a third of the blocks, never starved.
TEST_F(SendingTimerTest, TwoFastSendersShareTheWriter) {
    CSendingTimer<PingState> sampling(&PingTick), swing(&PingTick);
    Start(swing, 2, 2);
    Start(sampling, 1, 1);
    std::this_thread::sleep_for(1500ms);
    sampling.Stop();
    swing.Stop();
    auto counts = tap->ById();
    const int total = counts[1] + counts[2];
    ASSERT_GT(total, 30);
    EXPECT_GE(counts[1] * 4, total) << counts[1] << " of " << total;  // at least a quarter
    EXPECT_GE(counts[2] * 2, total) << counts[2] << " of " << total;  // the swing at least half
}
