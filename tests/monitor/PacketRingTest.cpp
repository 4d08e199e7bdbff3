// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CPacketRing.h"
#include "MonitorTestSupport.h"

using namespace MonitorTestSupport;

// Nobody drains: the ring fills, further bytes are dropped and counted, the producer returns at
// once; the first chunk after the hole says so.
TEST(PacketRingTest, AFullRingDropsAndCountsWithoutWaiting) {
    CPacketRing ring(4);
    const Bytes block(CPacketRing::kSlotBytes * 3 + 1, 0xAB);  // four slots
    ring.OnBusBytes(kOut, block.data(), block.size(), At(0), 1000000);
    const uint8_t more[] = {1, 2, 3};
    ring.OnBusBytes(kOut, more, sizeof more, At(1), 1000000);
    ring.OnBusBytes(kIn, more, 2, At(2), 1000000);
    EXPECT_EQ(ring.Dropped(), 2u);
    EXPECT_EQ(ring.DroppedBytes(), 5u);

    std::vector<BusChunk> chunks;
    EXPECT_EQ(ring.Drain(chunks), 4u);
    EXPECT_EQ(chunks[3].bytes, Bytes{0xAB});
    EXPECT_FALSE(chunks[3].afterLoss);

    ring.OnBusBytes(kOut, more, 1, At(3), 1000000);
    ring.OnBusBytes(kIn, more, 1, At(4), 9600);
    chunks.clear();
    ASSERT_EQ(ring.Drain(chunks), 2u);
    EXPECT_TRUE(chunks[0].afterLoss);
    EXPECT_TRUE(chunks[1].afterLoss);
    EXPECT_EQ(chunks[1].direction, kIn);
    EXPECT_EQ(chunks[1].baud, 9600u);
    EXPECT_EQ(chunks[1].when, At(4));
}

// Two producers (reader and writer) and a consumer at once: every byte is either drained, in
// order within its direction, or counted as dropped.
TEST(PacketRingTest, ProducersAndAConsumerAtOnceLoseNothingUncounted) {
    CPacketRing ring(64);
    constexpr int kChunks = 20000;
    std::atomic<bool> done{false};
    auto produce = [&](IBusTap::Direction direction) {
        for (int i = 0; i < kChunks; ++i) {
            const uint8_t bytes[] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
            ring.OnBusBytes(direction, bytes, sizeof bytes, Clock::now(), 1000000);
        }
    };
    std::thread writer(produce, kOut);
    std::thread reader(produce, kIn);
    std::vector<BusChunk> chunks;
    std::thread consumer([&] {
        while (!done.load()) ring.Drain(chunks);
    });
    writer.join();
    reader.join();
    done = true;
    consumer.join();
    ring.Drain(chunks);

    EXPECT_EQ(chunks.size() + ring.Dropped(), 2u * kChunks);
    int last[2] = {-1, -1};
    for (const BusChunk& chunk : chunks) {
        const int i = chunk.bytes[0] | (chunk.bytes[1] << 8);
        int& previous = last[static_cast<int>(chunk.direction)];
        EXPECT_GT(i, previous);
        if (i != previous + 1) {
            EXPECT_TRUE(chunk.afterLoss) << i;
        }
        previous = i;
    }
}
