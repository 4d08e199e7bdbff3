// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include "ServoPacket.h"
#include "SyncWrite.h"

using Bytes = std::vector<uint8_t>;

TEST(SyncWriteTest, KnownPackets) {
    Bytes one{1};
    // The goal 512 is 0x0200 and goes out low byte first, as 0x00, 0x02. The last byte inverts the
    // low byte of the sum from 0xFE on: 531 leaves 19, which inverts to 0xEC.
    EXPECT_EQ(SyncWrite::Build(one, 512, 100),
              (std::vector<Bytes>{{0xFF, 0xFF, 0xFE, 0x09, 0x83, 0x1E, 0x04, 0x01, 0x00, 0x02, 0x64,
                                   0x00, 0xEC}}));
    Bytes two{1, 2};
    Bytes expected{0xFF, 0xFF, 0xFE, 0x0E, 0x83, 0x1E, 0x04, 0x01, 0x00, 0x02, 0x64, 0x00,
                   0x02, 0x00, 0x02, 0x64, 0x00, 0x7F};
    EXPECT_EQ(SyncWrite::Build(two, 512, 100), std::vector<Bytes>{expected});
    EXPECT_EQ(SyncWrite::Build(two, 512, -100), std::vector<Bytes>{expected});  // magnitude only
    EXPECT_TRUE(SyncWrite::Build(Bytes{}, 512, 100).empty());

    // Each servo its own goal and speed (a pose: all arrive together), and torque off for two.
    const SyncWrite::Goal goals[] = {{1, 512, 100}, {2, 300, 50}};
    EXPECT_EQ(SyncWrite::Build(goals),
              (std::vector<Bytes>{{0xFF, 0xFF, 0xFE, 0x0E, 0x83, 0x1E, 0x04, 0x01, 0x00, 0x02, 0x64, 0x00,
                                   0x02, 0x2C, 0x01, 0x32, 0x00, 0x86}}));
    // With one data byte, each servo takes two bytes, so LEN is 2 * 2 + 4 = 8.
    EXPECT_EQ(SyncWrite::BuildByte(24, two, 0),
              (std::vector<Bytes>{{0xFF, 0xFF, 0xFE, 0x08, 0x83, 0x18, 0x01, 0x01, 0x00, 0x02, 0x00, 0x5A}}));
}

// One LEN byte counts 50 servos: longer lists become several well-formed packets.
TEST(SyncWriteTest, LongListsAreSplitIntoPacketsOfAtMostFifty) {
    struct Case {
        size_t servos;
        std::vector<size_t> perPacket;
    };
    // Fifty servos give a LEN of 5 * 50 + 4 = 254; a 51st would need 259, too much for one byte.
    for (const auto& c : {Case{50, {50}}, Case{51, {50, 1}}, Case{120, {50, 50, 20}}}) {
        Bytes ids(c.servos);
        std::iota(ids.begin(), ids.end(), 0);
        auto packets = SyncWrite::Build(ids, 1023, 7);
        // Must stop the test on a mismatch, since the loop indexes perPacket by packet number.
        ASSERT_EQ(packets.size(), c.perPacket.size()) << c.servos;
        size_t next = 0;
        for (size_t p = 0; p < packets.size(); ++p) {
            const Bytes& packet = packets[p];
            size_t n = c.perPacket[p];
            ASSERT_EQ(packet.size(), 5 * n + 8);
            EXPECT_EQ(packet[3], 5 * n + 4);
            // The sum leaves out the two 0xFF header bytes and the checksum itself, hence size
            // minus 3.
            EXPECT_EQ(packet.back(), ServoPacket::Checksum(&packet[2], int(packet.size()) - 3));
            // Servo blocks start after seven leading bytes; next carries on across packets, so a
            // lost, repeated or reordered ID shows up.
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(packet[7 + 5 * i], ids[next++]);
        }
        EXPECT_EQ(next, c.servos);
    }
}
