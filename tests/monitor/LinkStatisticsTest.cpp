// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ControlTable.h"
#include "MonitorTestSupport.h"
#include "RowFilter.h"
#include "ServoPacket.h"

using namespace MonitorTestSupport;
using namespace ServoPacket;

namespace {

// A recorded stretch of a bus at 1 Mbaud: servo 1 answers, servo 2 is silent, servo 3 answers a
// READ with an error and then garbles a reply; a broadcast and a write go unanswered.
std::vector<BusChunk> Recorded() {
    Bytes garbled = Build(3, 0, {});
    garbled.back() ^= 0x55;
    return {
        Chunk(kOut, 0, Build(1, kPing, {})),
        Chunk(kIn, 0.3, Build(1, 0, {})),
        Chunk(kOut, 10, Build(2, kPing, {})),  // no answer: a time-out
        Chunk(kOut, 20, Build(3, kRead, {43, 1})),
        Chunk(kIn, 20.4, Build(3, ControlTable::kErrOverheating, {80})),
        Chunk(kOut, 30, Build(kBroadcastId, kAction, {})),  // a broadcast: no answer due
        Chunk(kOut, 40, Build(1, kWrite, {25, 1})),          // return level 1: no answer, no time-out
        Chunk(kOut, 50, Build(3, kPing, {})),
        Chunk(kIn, 50.3, garbled),
        Chunk(kIn, 60, {0x00, 0x11, 0x22}),  // noise
        Chunk(kOut, 70, Build(1, kRead, {36, 2})),
        Chunk(kIn, 110, Build(1, 0, {0x00, 0x02})),  // after its window: late
    };
}

}  // namespace

TEST(LinkStatisticsTest, CountsRequestsRepliesTimeOutsAndErrorsPerId) {
    CPacketMonitor monitor(16, At(0));
    Rows(monitor, Recorded());
    const auto& ids = monitor.Statistics().Ids();

    const auto& one = ids.at(1);
    EXPECT_EQ(one.requests, 3u);
    EXPECT_EQ(one.replies, 2u);
    EXPECT_EQ(one.timeouts, 1u);  // the READ answered 40 ms later
    const auto& two = ids.at(2);
    EXPECT_EQ(two.requests, 1u);
    EXPECT_EQ(two.replies, 0u);
    EXPECT_EQ(two.timeouts, 1u);
    const auto& three = ids.at(3);
    EXPECT_EQ(three.requests, 2u);
    EXPECT_EQ(three.replies, 1u);
    EXPECT_EQ(three.checksumErrors, 1u);
    EXPECT_EQ(three.timeouts, 1u);  // the PING's reply was garbled
    EXPECT_EQ(three.errorBits[2], 1u);
    EXPECT_EQ(three.ErrorsSeen(), ControlTable::kErrOverheating);
    EXPECT_EQ(ids.at(kBroadcastId).timeouts, 0u);

    const auto& rate = monitor.Statistics().Rates().at(1000000);
    EXPECT_EQ(rate.written, 6u + 6u + 8u + 6u + 8u + 6u + 8u);
    EXPECT_EQ(rate.read, 6u + 7u + 6u + 3u + 8u);
    EXPECT_EQ(rate.noise, 3u);

    monitor.ResetStatistics();
    EXPECT_TRUE(monitor.Statistics().Ids().empty());
    EXPECT_TRUE(monitor.Statistics().Rates().empty());
}

// The time-out comes when the window the line allows has passed, not before: at 9600 baud a
// READ of 8 bytes and its 14-byte answer take 22.9 ms on the line.
TEST(LinkStatisticsTest, ATimeOutWaitsForTheWindowOfTheRate) {
    CPacketMonitor monitor(16, At(0));
    monitor.Feed(Chunk(kOut, 0, Build(1, kRead, {36, 8}), 9600));
    const auto window = CReplyPairing::Window(8, 14, 9600);
    EXPECT_GT(window, std::chrono::microseconds(22900 + 510));
    std::vector<MonitorRow> rows;
    monitor.Poll(At(0) + window + CPacketMonitor::kHold - std::chrono::milliseconds(1), rows);
    EXPECT_EQ(monitor.Statistics().Ids().at(1).timeouts, 0u);
    monitor.Poll(At(0) + window + CPacketMonitor::kHold + std::chrono::milliseconds(1), rows);
    EXPECT_EQ(monitor.Statistics().Ids().at(1).timeouts, 1u);
}

// The writer tells the tap after its write has returned, so the answer may be read first: the
// monitor still shows the request first and pairs them.
TEST(LinkStatisticsTest, AnAnswerToldBeforeItsRequestIsPairedWithIt) {
    const auto rows = Rows({Chunk(kIn, 1.0, Build(4, 0, {})), Chunk(kOut, 1.2, Build(4, kPing, {}))});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].row.direction, kOut);
    EXPECT_EQ(rows[1].instruction, kPing);
    EXPECT_EQ(rows[1].latency, std::chrono::microseconds(0));
}

// A listener hears another master's requests and the answers alike, all read: a packet from an ID
// that waits for nothing is a request, the next one from that ID its answer.
TEST(LinkStatisticsTest, AListenerTellsRequestsFromAnswers) {
    CPacketMonitor monitor(16, At(0));
    monitor.SetListenOnly(true);
    const auto rows = Rows(monitor, {Chunk(kIn, 0, Build(1, kRead, {36, 2})), Chunk(kIn, 0.3, Build(1, 0, {0x00, 0x02})),
                                     Chunk(kIn, 10, Build(1, kPing, {})), Chunk(kIn, 10.3, Build(1, 0, {})),
                                     Chunk(kIn, 20, Build(2, kPing, {}))});
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i : {0u, 2u, 4u}) {
        EXPECT_EQ(rows[i].row.direction, kOut) << i;
        EXPECT_FALSE(rows[i].latency) << i;
    }
    EXPECT_EQ(rows[1].row.direction, kIn);
    EXPECT_EQ(rows[1].instruction, kRead);
    EXPECT_TRUE(rows[1].latency);
    EXPECT_EQ(rows[3].instruction, kPing);  // its bytes are the PING's: an answer, not an echo
    EXPECT_FALSE(rows[3].echo);
    const auto& ids = monitor.Statistics().Ids();
    EXPECT_EQ(ids.at(1).requests, 2u);
    EXPECT_EQ(ids.at(1).replies, 2u);
    EXPECT_EQ(ids.at(2).timeouts, 1u);
}

TEST(LinkStatisticsTest, FiltersKeepTheRowsAskedFor) {
    const auto rows = Rows(Recorded());
    auto kept = [&](RowFilter filter) {
        std::vector<std::string> texts;
        for (const MonitorRow& row : rows)
            if (filter.Matches(row)) texts.push_back(row.decoded.substr(0, row.decoded.find(';')));
        return texts;
    };
    EXPECT_EQ(kept({.id = 3}),
              (std::vector<std::string>{"READ ID 3: 1 byte from present_temperature",
                                        "reply ID 3 to READ: present_temperature=80 deg", "PING ID 3",
                                        "reply ID 3"}));
    EXPECT_EQ(kept({.id = 1, .instruction = kRead}),
              (std::vector<std::string>{"READ ID 1: 2 bytes from present_position"}));  // the late answer is unpaired
    EXPECT_EQ(kept({.instruction = kPing, .direction = kIn}),
              (std::vector<std::string>{"reply ID 1 to PING"}));
    EXPECT_EQ(kept({}).size(), rows.size());

    const auto sync = Rows({Chunk(kOut, 0, {0xFF, 0xFF, 0xFE, 0x0E, 0x83, 0x1E, 0x04, 0x01, 0x00, 0x02, 0x64,
                                            0x00, 0x02, 0x00, 0x02, 0x64, 0x00, 0x7F})});
    EXPECT_TRUE(RowFilter{.id = 2}.Matches(sync[0]));
    EXPECT_FALSE(RowFilter{.id = 3}.Matches(sync[0]));
}
