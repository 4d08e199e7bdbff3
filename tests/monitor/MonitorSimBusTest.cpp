// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "CPacketMonitor.h"
#include "CSimBootLoader.h"
#include "MonitorTestSupport.h"
#include "SimBusFixture.h"

using namespace std::chrono_literals;

namespace {

// The tap on the real port of a CServoCmd, the simulated bus behind it.
class MonitorSimBusTest : public SimBusFixture {
protected:
    void SetUp() override {
        StartBus({Servo(1)});
        cmd.SetTap(monitor.Tap());
        Open(1000000);
    }
    void TearDown() override {
        cmd.SetTap(nullptr);
        SimBusFixture::TearDown();
    }
    // Polls as the window's timer does until count rows have come (or 3 s have passed).
    std::vector<MonitorRow> Polled(size_t count) {
        std::vector<MonitorRow> rows;
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (rows.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            monitor.Poll(std::chrono::steady_clock::now(), rows);
        }
        return rows;
    }

    CPacketMonitor monitor;
};

}  // namespace

// A PING and the Control page's status READ show as request and reply rows, decoded, paired and
// counted.
TEST_F(MonitorSimBusTest, APingAndAReadShowAsRequestAndReplyRows) {
    ASSERT_EQ(Ask(1, ServoPacket::kPing, {}).size(), 6u);
    ASSERT_EQ(Ask(1, ServoPacket::kRead, {36, 8}, 14).size(), 14u);

    const std::vector<MonitorRow> rows = Polled(4);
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

// A restart into the boot loader and an upload's exchange at its rate: the control bytes by name,
// the blocks with their number and CRC check.
TEST_F(MonitorSimBusTest, AnUploadShowsItsControlBytesAndBlocks) {
    using MonitorTestSupport::XmodemBlock;
    ASSERT_EQ(Ask(1, ServoPacket::kBoot, {}).size(), 6u);
    Open(CSimBootLoader::kBaud);
    for (const MonitorTestSupport::Bytes& sent :
         {MonitorTestSupport::Bytes{CSimBootLoader::kDownloadRequest}, XmodemBlock(1), XmodemBlock(2, false),
          MonitorTestSupport::Bytes{CSimBootLoader::kEot}}) {
        cmd.QueueBlock(static_cast<int>(sent.size()), sent.data());
        ASSERT_EQ(Take(1).size(), 1u);
    }

    const std::vector<MonitorRow> rows = Polled(10);
    std::vector<std::string> decoded;
    for (const MonitorRow& row : rows)  // without the reply's time
        decoded.push_back(row.latency ? row.decoded.substr(0, row.decoded.rfind("; ")) : row.decoded);
    EXPECT_EQ(decoded, (std::vector<std::string>{"BOOT ID 1; checksum OK", "reply ID 1 to BOOT; no error; checksum OK",
                                                 "d (download request)", "C (ready for the upload)",
                                                 "XMODEM block 1, CRC OK", "ACK", "XMODEM block 2, CRC BAD", "NAK",
                                                 "EOT", "ACK"}));
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.back().row.baud, CSimBootLoader::kBaud);
}
