// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CReplyAssembler.h"
#include "CServoCmd.h"
#include "ControlTable.h"
#include "PtyPeer.h"
#include "ServoPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace ServoPacket;
using namespace std::chrono_literals;

// A receiver that assembles replies and keeps the ones that reach its LEN 2 handler.
class PingReceiver : public IServoReceiver {
public:
    // The handler captures this, so a receiver must stay where it was built; a copy's assembler
    // would still fill the first one's vectors.
    PingReceiver() {
        m_assembler.SetHandler(2, [this](const CReplyAssembler::Body& body) {
            ids.push_back(body[0]);
            errors.push_back(body[2]);
        });
    }
    // The byte is counted before it is assembled. A count of six therefore does not yet mean that
    // the sixth byte's handler has finished.
    void OnServoByte(uint8_t byte) override {
        ++bytes;
        m_assembler.OnByte(byte);
    }
    // Atomic because the test polls it while the port's reader adds to it. The two vectors have no
    // such protection and may be read only after the port is closed.
    std::atomic<int> bytes{0};
    std::vector<int> ids, errors;

private:
    CReplyAssembler m_assembler;
};

// Opens a port on a pseudo terminal whose other end the test holds as peer. Port map and rate are
// set before Open, which is given just the port name.
class ServoCmdTest : public ::testing::Test {
protected:
    void SetUp() override {
        cmd.SetPortMap(peer.Map());
        cmd.SetBaudRate(1000000);
        ASSERT_EQ(cmd.Open(PtyPeer::kPort), 1) << cmd.LastError();
    }
    // Polls until at least count bytes have arrived or two seconds have passed, and tells which it
    // was. It says nothing about whether the handlers are done.
    bool WaitForBytes(int count) {
        auto deadline = std::chrono::steady_clock::now() + 2s;
        while (receiver.bytes.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return receiver.bytes.load() >= count;
    }

    PtyPeer peer;
    PingReceiver receiver;
    // Declared last so that it is destroyed first: the port goes while the receiver and the peer
    // it uses still exist.
    CServoCmd cmd;
};

}  // namespace

TEST_F(ServoCmdTest, PacketsOnTheWire) {
    using namespace ControlTable;
    struct Case {
        uint8_t id, instruction;
        Bytes parameters, wire;
    };
    // The checksum is the inverted low byte of the sum from ID to the last parameter. For the
    // write: 01 + 04 + 03 + 18 + 01 = 21 hex, inverted DE.
    const Case cases[] = {
        {1, kPing, {}, {0xFF, 0xFF, 0x01, 0x02, 0x01, 0xFB}},
        {kBroadcastId, kPing, {}, {0xFF, 0xFF, 0xFE, 0x02, 0x01, 0xFE}},  // sum 0x101 wraps
        {1, kRead, {kBaudRate, 13}, {0xFF, 0xFF, 0x01, 0x04, 0x02, 0x04, 0x0D, 0xE7}},
        {1, kWrite, {kTorqueEnable, 1}, {0xFF, 0xFF, 0x01, 0x04, 0x03, 0x18, 0x01, 0xDE}},
        {1, kBoot, {}, {0xFF, 0xFF, 0x01, 0x02, 0x07, 0xF5}},
        {1, kReset, {}, {0xFF, 0xFF, 0x01, 0x02, 0x06, 0xF6}},
        {kBroadcastId, kAction, {}, {0xFF, 0xFF, 0xFE, 0x02, 0x05, 0xFA}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(c.id, c.instruction, c.parameters), c.wire);
        cmd.SendPacket(c.id, c.instruction, c.parameters);
        // Reads exactly this packet's length, so the next case starts at its own first byte.
        EXPECT_EQ(peer.Read(c.wire.size(), 2000), c.wire);
    }
    EXPECT_EQ(Build(1, 0, {}), (Bytes{0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC}));  // ping reply
}

TEST_F(ServoCmdTest, APingComesBackAsACheckedReply) {
    cmd.SetReceiver(&receiver);
    cmd.SendPacket(1, kPing, {});
    ASSERT_EQ(peer.Read(6, 2000), (Bytes{0xFF, 0xFF, 0x01, 0x02, 0x01, 0xFB}));
    peer.Write({0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC});
    ASSERT_TRUE(WaitForBytes(6));
    cmd.Close();  // the reader is done with the receiver
    EXPECT_EQ(receiver.ids, std::vector<int>{1});
    EXPECT_EQ(receiver.errors, std::vector<int>{0});
}

TEST_F(ServoCmdTest, WithoutReceiverBytesVanish) {
    peer.Write({0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC});
    // Gives the reader time to take the six bytes while no receiver is set; any still unread would
    // be delivered to the receiver set next.
    std::this_thread::sleep_for(100ms);
    cmd.SetReceiver(&receiver);
    peer.Write({0x11});
    ASSERT_TRUE(WaitForBytes(1));
    // WaitForBytes returns at the first byte, so this leaves time for stray ones to show up before
    // the exact count is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(receiver.bytes.load(), 1);
}

// Senders on several threads share one send buffer: the send lock keeps every packet whole.
TEST_F(ServoCmdTest, ConcurrentSendersNeverMixTheirBytes) {
    constexpr int kThreads = 4, kPackets = 10;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([this, t] {
            for (int i = 0; i < kPackets; ++i)
                cmd.SendPacket(static_cast<uint8_t>(t + 1), kWrite,
                               {30, static_cast<uint8_t>(i), static_cast<uint8_t>(t), 0, 0});
        });
    for (auto& sender : senders) sender.join();
    // Two header bytes, ID, LEN, instruction, five parameters and checksum. All packets are
    // equally long, so the stream can be cut at fixed steps.
    const size_t kLength = 11;
    Bytes wire = peer.Read(kThreads * kPackets * kLength, 5000);
    ASSERT_EQ(wire.size(), kThreads * kPackets * kLength);
    // The number each thread's next packet must carry. Threads may interleave in any way, but the
    // packets of one thread have to arrive in the order it sent them.
    std::vector<int> next(kThreads, 0);
    for (size_t at = 0; at < wire.size(); at += kLength) {
        Bytes packet(wire.begin() + at, wire.begin() + at + kLength);
        int t = packet[2] - 1;
        // Guards the index into next: a mixed-up packet could carry any ID.
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(packet, Build(packet[2], kWrite, {30, uint8_t(next[t]), uint8_t(t), 0, 0}));
        ++next[t];
    }
}
