// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CBusSender.h"
#include "CServoCmd.h"
#include "IBusTap.h"
#include "PtyPeer.h"
#include "ServoPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Everything the port wrote and read, as the tap saw it.
class RecordingTap : public IBusTap {
public:
    struct Entry {
        Direction direction;
        Bytes bytes;
        std::chrono::steady_clock::time_point when;
        uint32_t baud;
    };
    void OnBusBytes(Direction direction, const uint8_t* bytes, size_t length,
                    std::chrono::steady_clock::time_point when, uint32_t baud) override {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({direction, Bytes(bytes, bytes + length), when, baud});
    }
    std::vector<Entry> Entries() {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

class BusSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        port.SetPortMap(peer.Map());
        port.SetBaudRate(1000000);
        ASSERT_EQ(port.Open(PtyPeer::kPort), 1) << port.LastError();
    }
    // The PINGs on the wire, by ID, in the order they arrived.
    std::vector<int> PingsOnTheWire(int ms) const {
        const Bytes wire = peer.ReadFor(ms);
        std::vector<int> ids;
        for (size_t at = 0; at + 6 <= wire.size(); at += 6) ids.push_back(wire[at + 2]);
        return ids;
    }

    PtyPeer peer;
    CServoCmd port;
};

}  // namespace

// Two users queue onto the one writer; one of them stops. The other's packets all go out in their
// order, and nothing of the stopped one follows the block being written.
TEST_F(BusSenderTest, DroppingOneSendersBlocksLeavesTheOthersInOrder) {
    CBusSender swing(&port), page(&port);
    for (int i = 0; i < 20; ++i) {
        swing.SendPacket(1, ServoPacket::kPing, {});
        if (i % 5 == 0) page.SendPacket(static_cast<uint8_t>(10 + i / 5), ServoPacket::kPing, {});
    }
    EXPECT_EQ(swing.Waiting(), 20u);  // the writer starts 100 ms after the open
    EXPECT_EQ(page.Waiting(), 4u);
    swing.Drop();
    EXPECT_EQ(swing.Waiting(), 0u);
    EXPECT_EQ(page.Waiting(), 4u);

    const auto ids = PingsOnTheWire(400);
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 13}));
    swing.SendPacket(1, ServoPacket::kPing, {});  // a dropped handle goes on sending when asked
    EXPECT_EQ(PingsOnTheWire(200), std::vector<int>{1});
}

TEST_F(BusSenderTest, AHandleDropsWhatWaitsWhenItGoesAndAMovedOneKeepsItsBlocks) {
    CBusSender kept(&port);
    {
        CBusSender gone(&port);
        for (int i = 0; i < 10; ++i) gone.SendPacket(1, ServoPacket::kPing, {});
        CBusSender moved = kept.Sibling();
        moved.SendPacket(2, ServoPacket::kPing, {});
        kept = std::move(moved);  // kept's own (none) dropped, moved's block now kept's
        EXPECT_EQ(kept.Waiting(), 1u);
    }
    EXPECT_EQ(port.QueuedBlocks(), 1u);
    EXPECT_EQ(PingsOnTheWire(300), std::vector<int>{2});

    CBusSender none;  // no port: sends nothing, nothing waits
    none.SendPacket(3, ServoPacket::kPing, {});
    EXPECT_FALSE(none.HasPort());
    EXPECT_EQ(none.Waiting(), 0u);
}

// The bytes a handle sends are the packets the protocol frames, whether built by the command
// object or handed over whole.
TEST_F(BusSenderTest, PacketsAndRawBlocksKeepTheirBytes) {
    CBusSender bus(&port);
    bus.SendPacket(1, ServoPacket::kRead, {36, 8});
    const uint8_t request = 'd';
    bus.SendBlock(&request, 1);
    Bytes expected = ServoPacket::Build(1, ServoPacket::kRead, {36, 8});
    expected.push_back('d');
    EXPECT_EQ(peer.Read(expected.size(), 1000), expected);
}

// The tap sees both directions with their time and rate; once removed it sees nothing more.
TEST_F(BusSenderTest, TheTapSeesEveryByteBothWaysUntilRemoved) {
    auto tap = std::make_shared<RecordingTap>();
    port.SetTap(tap);
    CBusSender bus(&port);
    const auto before = std::chrono::steady_clock::now();
    bus.SendPacket(1, ServoPacket::kPing, {});
    ASSERT_EQ(peer.Read(6, 1000).size(), 6u);
    const Bytes answer = ServoPacket::Build(1, 0, {});
    peer.Write(answer);

    // The writer tells the tap after its write returns: the answer's read may be told first.
    Bytes read;
    std::vector<RecordingTap::Entry> written;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while ((read.size() < answer.size() || written.empty()) && std::chrono::steady_clock::now() < deadline) {
        read.clear();
        written.clear();
        for (const auto& entry : tap->Entries()) {
            if (entry.direction == IBusTap::Direction::kRead)
                read.insert(read.end(), entry.bytes.begin(), entry.bytes.end());
            else
                written.push_back(entry);
        }
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(read, answer);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.front().bytes, ServoPacket::Build(1, ServoPacket::kPing, {}));
    EXPECT_GE(written.front().when, before);
    EXPECT_EQ(written.front().baud, 1000000u);

    port.SetTap(nullptr);
    const size_t seen = tap->Entries().size();
    bus.SendPacket(1, ServoPacket::kPing, {});
    ASSERT_EQ(peer.Read(6, 1000).size(), 6u);
    peer.Write(answer);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(tap->Entries().size(), seen);
}
