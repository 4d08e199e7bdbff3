// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "CPacketMonitor.h"
#include "SimBusFixture.h"

using namespace std::chrono_literals;

namespace {

class MonitorSimBusTest : public SimBusFixture {
protected:
    // Polls as the window's timer does until count packet rows have come (or 3 s have passed).
    std::vector<MonitorRow> PacketRows(CPacketMonitor& monitor, size_t count) {
        std::vector<MonitorRow> rows;
        std::vector<MonitorRow> packets;
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (packets.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            rows.clear();
            monitor.Poll(std::chrono::steady_clock::now(), rows);
            for (MonitorRow& row : rows)
                if (row.row.kind == BusRow::Kind::kPacket) packets.push_back(std::move(row));
        }
        return packets;
    }
};

}  // namespace

// The tap on the real port, a simulated servo answering: a PING and the Control page's status
// READ show as request and reply rows, decoded, paired and counted.
TEST_F(MonitorSimBusTest, APingAndAReadShowAsRequestAndReplyRows) {
    StartBus({Servo(1)});
    CPacketMonitor monitor;
    cmd.SetTap(monitor.Tap());
    Open(1000000);
    ASSERT_EQ(Ask(1, ServoPacket::kPing, {}).size(), 6u);
    ASSERT_EQ(Ask(1, ServoPacket::kRead, {36, 8}, 14).size(), 14u);

    const std::vector<MonitorRow> rows = PacketRows(monitor, 4);
    cmd.SetTap(nullptr);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].decoded, "PING ID 1; checksum OK");
    EXPECT_EQ(rows[1].decoded.rfind("reply ID 1 to PING; no error; checksum OK; ", 0), 0u) << rows[1].decoded;
    EXPECT_EQ(rows[2].decoded, "READ ID 1: 8 bytes from present_position; checksum OK");
    EXPECT_EQ(rows[3].decoded.rfind("reply ID 1 to READ: present_position=", 0), 0u) << rows[3].decoded;
    EXPECT_NE(rows[3].decoded.find(" V, present_temperature="), std::string::npos) << rows[3].decoded;
    for (const MonitorRow& row : rows) EXPECT_EQ(row.row.baud, 1000000u);
    EXPECT_TRUE(rows[1].latency && rows[3].latency);

    const auto& servo = monitor.Statistics().Ids().at(1);
    EXPECT_EQ(servo.requests, 2u);
    EXPECT_EQ(servo.replies, 2u);
    EXPECT_EQ(servo.timeouts, 0u);
    EXPECT_EQ(monitor.DroppedBytes(), 0u);
}
