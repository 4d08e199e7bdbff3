// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <vector>

#include "CSimAdapterBuffer.h"
#include "CSimLineNoise.h"

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// What went to the program, and when (ms after the start).
struct Written {
    // Compared as whole vectors in EXPECT_EQ, hence the defaulted equality.
    int atMs;
    size_t size;
    bool operator==(const Written&) const = default;
};

// GoogleTest prints a mismatch through this operator. It finds it by argument-dependent lookup, so
// it has to stay in the same namespace as Written.
std::ostream& operator<<(std::ostream& out, const Written& w) {
    return out << w.size << " bytes at " << w.atMs << " ms";
}

}  // namespace

// The adapter's buffer driven in simulated time as the bus thread drives it: bytes added when
// they come off the line, Release at each time it asks for.
TEST(SimAdapterBufferTest, HandsBytesOnInPacketsByLatencyAndSize) {
    // Times count from the start of the case and must not decrease, since the loop below sets the
    // simulated time straight to them.
    struct Add {
        int atMs;
        size_t size;
    };
    struct Case {
        const char* what;
        int latencyMs;
        std::vector<Add> adds;
        std::vector<Written> written;
    };
    // A packet holds at most 62 bytes. With 40 bytes at 0 ms and 30 at 5 ms, 70 are held: 62 go at
    // 5 ms, and the remaining 8 wait a fresh 16 ms, until 21 ms.
    const Case cases[] = {
        {"no latency: each at once", 0, {{0, 6}, {3, 10}}, {{0, 6}, {3, 10}}},
        {"later bytes join the packet of the first", 16, {{0, 6}, {10, 30}}, {{16, 36}}},
        {"a byte after the packet went starts the next", 16, {{0, 6}, {20, 6}}, {{16, 6}, {36, 6}}},
        {"a full packet goes at once, the rest waits anew", 16, {{0, 40}, {5, 30}},
         {{5, 62}, {21, 8}}},
        {"several packets in one go", 16, {{0, 130}}, {{0, 62}, {0, 62}, {16, 6}}},
        {"exactly one packet: nothing left", 16, {{0, 62}}, {{0, 62}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimAdapterBuffer buffer;
        buffer.SetLatency(std::chrono::milliseconds(c.latencyMs));
        // No real clock is read, so the times compare exactly.
        const Clock::time_point t0{};
        Clock::time_point now = t0;
        std::vector<Written> written;
        Bytes added, out;
        // Stamps each packet with the simulated time. It captures now by reference, so now must be
        // set before every Add or Release.
        auto write = [&](const Bytes& bytes) {
            written.push_back({static_cast<int>((now - t0) / 1ms), bytes.size()});
            out.insert(out.end(), bytes.begin(), bytes.end());
        };
        Clock::time_point due = Clock::time_point::max();
        for (const Add& add : c.adds) {
            const Clock::time_point at = t0 + std::chrono::milliseconds(add.atMs);
            // Releases that fall due before these bytes arrive come first. With adds at 0 and 20
            // ms, the first packet leaves at 16 ms; without this loop its bytes would still be
            // held at 20 ms.
            while (due <= at) {
                now = due;
                due = buffer.Release(now, write);
            }
            now = at;
            Bytes bytes(add.size);
            // Values run on across the adds, so a lost or swapped byte shows when out is compared
            // with added.
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>(added.size() + i);
            added.insert(added.end(), bytes.begin(), bytes.end());
            buffer.Add(bytes, now, write);
            due = buffer.Release(now, write);
        }
        // Drains what is still held; time_point::max() means that nothing is waiting.
        while (due != Clock::time_point::max()) {
            EXPECT_GE(due, now);
            now = due;
            due = buffer.Release(now, write);
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(out, added) << "in order, none lost";
    }
}

TEST(SimAdapterBufferTest, AShorterLatencyReleasesWhatIsHeld) {
    CSimAdapterBuffer buffer;
    buffer.SetLatency(16ms);
    const Clock::time_point t0{};
    Bytes out;
    auto write = [&](const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    buffer.Add({1, 2, 3}, t0, write);
    // The wait counts from the byte's arrival at t0, not from this call.
    EXPECT_EQ(buffer.Release(t0 + 1ms, write), t0 + 16ms);
    buffer.SetLatency(0ms);
    // SetLatency gets no write callback, so the held bytes leave here, ahead of the new one.
    buffer.Add({4}, t0 + 2ms, write);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(buffer.Release(t0 + 2ms, write), Clock::time_point::max());
}

TEST(SimLineNoiseTest, FlipsOneBitOfAboutOneByteInN) {
    constexpr size_t kBytes = 100000;
    struct Case {
        unsigned oneIn;
        double fewest, most;  // of the bytes changed
    };
    // One in 50 is 0.02, or about 2000 of the 100000 bytes; 1500 to 2500 pass.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{50, 0.015, 0.025}}) {
        SCOPED_TRACE(c.oneIn);
        CSimLineNoise line(3);
        line.SetOneIn(c.oneIn);
        size_t changed = 0;
        unsigned bitsSeen = 0;
        for (size_t i = 0; i < kBytes; ++i) {
            const uint8_t sent = static_cast<uint8_t>(i * 37);
            // XOR with the sent byte leaves just the flipped bits set.
            const uint8_t flipped = static_cast<uint8_t>(line.Cross(sent) ^ sent);
            if (flipped == 0) continue;
            ++changed;
            bitsSeen |= flipped;
            ASSERT_EQ(std::popcount(flipped), 1) << "byte " << i;
        }
        EXPECT_GE(changed, c.fewest * kBytes);
        EXPECT_LE(changed, c.most * kBytes);
        if (changed > 0) {
            EXPECT_EQ(bitsSeen, 0xFFu) << "every bit may be hit";
        }
    }

    // Each run builds a new line, so only the seed can make results differ.
    auto run = [](uint64_t seed) {
        CSimLineNoise line(seed);
        line.SetOneIn(10);
        Bytes bytes(1000, 0x55);
        line.Cross(bytes);
        return bytes;
    };
    EXPECT_EQ(run(3), run(3)) << "one seed, one run";
    EXPECT_NE(run(3), run(4));
}
