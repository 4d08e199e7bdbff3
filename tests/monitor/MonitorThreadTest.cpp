// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "CMonitorThread.h"
#include "ServoPacket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Pings written and answered through the tap, as the port's threads tell it, while the monitor's
// thread decodes them; the rows come out in order and counted, whoever takes them.
TEST(MonitorThreadTest, RowsFromTheTapArriveDecodedAndCounted) {
    CPacketMonitor monitor;
    CMonitorThread worker(monitor, 5ms);
    constexpr int kPings = 200;
    std::thread line([&] {
        for (int i = 0; i < kPings; ++i) {
            const uint8_t id = static_cast<uint8_t>(1 + i % 3);
            const auto ping = ServoPacket::Build(id, ServoPacket::kPing, {});
            const auto reply = ServoPacket::Build(id, 0, {});
            monitor.Tap()->OnBusBytes(IBusTap::Direction::kWritten, ping.data(), ping.size(), Clock::now(), 1000000);
            monitor.Tap()->OnBusBytes(IBusTap::Direction::kRead, reply.data(), reply.size(), Clock::now(), 1000000);
            std::this_thread::sleep_for(200us);
        }
    });
    std::vector<MonitorRow> rows;
    const auto deadline = Clock::now() + 10s;
    while (rows.size() < 2 * kPings && Clock::now() < deadline) {
        worker.Take(rows);
        std::this_thread::sleep_for(10ms);
    }
    line.join();
    ASSERT_EQ(rows.size(), 2u * kPings);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].row.direction, i % 2 ? IBusTap::Direction::kRead : IBusTap::Direction::kWritten) << i;
        EXPECT_EQ(rows[i].id, 1 + (i / 2) % 3) << i;
        if (i > 0) {
            EXPECT_LE(rows[i - 1].row.first, rows[i].row.first) << i;
        }
    }
    EXPECT_EQ(worker.Dropped(), 0u);
    const CLinkStatistics statistics = worker.Statistics();
    uint64_t requests = 0, replies = 0;
    for (const auto& [id, counts] : statistics.Ids()) {
        requests += counts.requests;
        replies += counts.replies;
    }
    EXPECT_EQ(requests, static_cast<uint64_t>(kPings));
    EXPECT_EQ(replies, static_cast<uint64_t>(kPings));

    worker.ResetStatistics();
    EXPECT_TRUE(worker.Statistics().Ids().empty());
    std::this_thread::sleep_for(50ms);  // polls after the reset count afresh, not the old rows
    EXPECT_TRUE(worker.Statistics().Ids().empty());
}

// Gone within one period, even with a long period and rows nobody took.
TEST(MonitorThreadTest, StopsAtOnce) {
    CPacketMonitor monitor;
    const auto start = Clock::now();
    {
        CMonitorThread worker(monitor, 10s);
        const auto ping = ServoPacket::Build(1, ServoPacket::kPing, {});
        monitor.Tap()->OnBusBytes(IBusTap::Direction::kWritten, ping.data(), ping.size(), Clock::now(), 1000000);
    }
    EXPECT_LT(Clock::now() - start, 5s);
}

}  // namespace
