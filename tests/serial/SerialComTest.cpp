// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CPseudoTerminal.h"
#include "CSerialCom.h"
#include "PtyPeer.h"

namespace {

// A serial port that records what its reader hands on.
class RecordingCom : public CSerialCom {
public:
    ~RecordingCom() override { Close(); }
    std::vector<uint8_t> Received() {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_bytes.size();
    }
    bool WaitFor(size_t count, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Count() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Count() >= count;
    }
    // The first byte keeps the reader thread this long (a slow receiver).
    std::atomic<int> holdFirstByteMs{0};

protected:
    void OnReceiveByte(const uint8_t* byte) override {
        if (const int hold = holdFirstByteMs.exchange(0); hold > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(hold));
        std::lock_guard lock(m_mutex);
        m_bytes.push_back(*byte);
    }

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_bytes;
};

class SerialComTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.Pty().IsValid()) << peer.Pty().Error();
        com.SetPortMap(peer.Map());
        com.SetBaudRate(1000000);
    }
    void Queue(const std::vector<uint8_t>& bytes) {
        com.QueueBlock(static_cast<int>(bytes.size()), bytes.data());
    }

    PtyPeer peer;
    RecordingCom com;
};

std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

}  // namespace

TEST_F(SerialComTest, BytesTravelInOrderBothWays) {
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1) << com.LastError();
    Queue({1, 2, 3});
    Queue({});
    Queue({0xFF, 0x00});
    Queue({4});
    EXPECT_EQ(peer.Read(6, 2000), (std::vector<uint8_t>{1, 2, 3, 0xFF, 0x00, 4}));

    auto flood = Pattern(4000);
    peer.Write(flood);
    ASSERT_TRUE(com.WaitFor(flood.size(), 5000));
    EXPECT_EQ(com.Received(), flood);
}

TEST_F(SerialComTest, OpeningTheOpenPortAgainFailsAndLeavesItOpen) {
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    EXPECT_EQ(com.Open(PtyPeer::kPort), 0);
    EXPECT_TRUE(com.IsOpen());
    EXPECT_NE(com.LastError().find("already open"), std::string::npos);  // not an older reason
    Queue({0x42});
    EXPECT_EQ(peer.Read(1, 2000), std::vector<uint8_t>{0x42});
    peer.Write({0x24});
    EXPECT_TRUE(com.WaitFor(1, 2000));
}

TEST_F(SerialComTest, OnlyBlocksQueuedWhileOpenReachTheLine) {
    Queue({0xAA, 0xAA});  // port closed: dropped
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    Queue({0x55});
    EXPECT_EQ(peer.ReadFor(300), std::vector<uint8_t>{0x55});

    // Each block costs the writer at least 10 ms: most of these are still queued at Close.
    for (uint8_t i = 0; i < 100; ++i) Queue({i});
    com.Close();
    size_t before = peer.ReadFor(100).size();
    EXPECT_LT(before, 100u);
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    EXPECT_TRUE(peer.ReadFor(300).empty());
}

// Closing right after the writer has taken every block loses none of them.
TEST_F(SerialComTest, BlocksTakenBeforeCloseAllReachTheLine) {
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    for (uint8_t i = 0; i < 10; ++i) Queue({i});
    EXPECT_TRUE(com.WaitUntilTaken(std::chrono::seconds(5)));
    EXPECT_EQ(com.QueuedBlocks(), 0u);
    com.Close();
    EXPECT_EQ(peer.ReadFor(300), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(com.WaitUntilTaken(std::chrono::milliseconds(0)));  // nothing queued: at once
}

TEST_F(SerialComTest, CloseOnAClosedPortIsHarmless) {
    com.Close();
    com.Close();
    EXPECT_FALSE(com.IsOpen());
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    com.Close();
    com.Close();
    EXPECT_FALSE(com.IsOpen());
}

TEST_F(SerialComTest, AByteArrivingWhileIdleIsHandedOnAtOnce) {
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    peer.Write({0x7E});
    EXPECT_TRUE(com.WaitFor(1, 1000));
    EXPECT_EQ(com.Received(), std::vector<uint8_t>{0x7E});
}

TEST_F(SerialComTest, NothingIsHandedOnAfterClose) {
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    peer.Write({1});
    ASSERT_TRUE(com.WaitFor(1, 1000));
    com.Close();
    peer.Write({2, 3, 4});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(com.Received(), std::vector<uint8_t>{1});
}

TEST_F(SerialComTest, BytesReceivedBeforeOpenAreNotHandedOn) {
    peer.Write({9, 9, 9});
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    peer.Write({5});
    ASSERT_TRUE(com.WaitFor(1, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(com.Received(), std::vector<uint8_t>{5});
}

class SerialSpeedTest : public SerialComTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SerialSpeedTest, TheSpeedSetIsTheSpeedReadBack) {
    com.SetBaudRate(GetParam());
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1) << com.LastError();
    EXPECT_EQ(peer.Pty().LineSpeed(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rates, SerialSpeedTest,
                         ::testing::Values(1000000u, 500000u, 250000u, 115200u, 57600u, 19200u,
                                           9600u, 123456u));

TEST_F(SerialComTest, OpenFailuresKeepTheReason) {
    EXPECT_EQ(com.Open(99), 0);
    EXPECT_NE(com.LastError().find("COM99"), std::string::npos);
    EXPECT_EQ(com.OpenPath("/nonexistent/ttyUSB0"), 0);
    EXPECT_EQ(com.LastErrno(), ENOENT);
    EXPECT_NE(com.LastError().find("No such file"), std::string::npos);
    EXPECT_EQ(com.OpenPath("/dev/null"), 0);  // not a serial line
    EXPECT_FALSE(com.IsOpen());
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);  // a success clears the last reason
    EXPECT_EQ(com.LastError(), "");
    EXPECT_EQ(com.LastErrno(), 0);
}

TEST_F(SerialComTest, APortIsUsedByOneObjectAtATime) {
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    RecordingCom other;
    other.SetPortMap(peer.Map());
    EXPECT_EQ(other.Open(PtyPeer::kPort), 0);
    EXPECT_EQ(other.LastErrno(), EBUSY);
    com.Close();
    EXPECT_EQ(other.Open(PtyPeer::kPort), 1);
}

// The exclusive flag belongs to the device: left set, it would keep everyone else (every user
// but root) out after the port was closed, as long as another handle holds the device open.
TEST_F(SerialComTest, ExclusiveUseEndsWithClose) {
    int probe = ::open(peer.Pty().SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    auto exclusive = [probe] {
        int flag = -1;
        ::ioctl(probe, TIOCGEXCL, &flag);
        return flag;
    };
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1);
    EXPECT_EQ(exclusive(), 1);
    com.Close();
    EXPECT_EQ(exclusive(), 0);
    ::close(probe);
}

TEST_F(SerialComTest, AReceiverMayCloseThePortFromTheReaderThread) {
    class ClosingCom : public CSerialCom {
    protected:
        void OnReceiveByte(const uint8_t*) override {
            ++count;
            Close();
        }

    public:
        ~ClosingCom() override { Close(); }
        std::atomic<int> count{0};
    } closing;
    closing.SetPortMap(peer.Map());
    ASSERT_EQ(closing.Open(PtyPeer::kPort), 1);
    peer.Write({1, 2, 3});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (closing.IsOpen() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(closing.IsOpen());
    EXPECT_EQ(closing.count.load(), 1);
    ASSERT_EQ(closing.Open(PtyPeer::kPort), 1);  // and the port opens again
}

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

// Two threads open (the port, or another device, at once) and close again and again: the opens
// follow each other as wholes, one session is open at the end, and its bytes still flow.
TEST_F(SerialComTest, OpensFromTwoThreadsAtOnceFollowEachOther) {
    CPseudoTerminal other;
    ASSERT_TRUE(other.IsValid());
    std::atomic<int> opened{0};
    auto opener = [&](bool otherDevice) {
        for (int round = 0; round < 40; ++round) {
            opened += otherDevice ? com.OpenPath(other.SlavePath()) : com.Open(PtyPeer::kPort);
            if (round % 3 == 0) com.Close();
        }
    };
    std::thread first(opener, false), second(opener, true);
    first.join();
    second.join();
    EXPECT_GT(opened.load(), 0);
    com.Close();
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1) << com.LastError();
    Queue({0x42});
    EXPECT_EQ(peer.Read(1, 2000), std::vector<uint8_t>{0x42});
}

// The far end goes away while the port is open (here the pseudo-terminal's master closes, as when
// an adapter is pulled out): the loss is told once, nothing spins, blocks queued from then on are
// dropped, and only closing the lost session ends it. A device that comes back opens again.
TEST(SerialComLossTest, ALostDeviceIsToldOnceAndItsSessionClosesCleanly) {
    RecordingCom com;
    std::atomic<int> wakes{0};
    com.SetLostWake([&] { ++wakes; });
    auto pty = std::make_unique<CPseudoTerminal>();
    const std::string path = pty->SlavePath();
    ASSERT_EQ(com.OpenPath(path), 1) << com.LastError();
    std::string reason;
    EXPECT_FALSE(com.CloseLostPort(&reason));  // a healthy port stays open
    EXPECT_TRUE(com.IsOpen());
    ASSERT_EQ(::write(pty->MasterFd(), "\x01\x02", 2), 2);
    ASSERT_TRUE(com.WaitFor(2, 2000));

    pty.reset();
    for (int i = 0; i < 2000 && wakes.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(wakes.load(), 1);
    EXPECT_TRUE(com.PortLost());
    EXPECT_TRUE(com.IsOpen());  // until closed
    const uint8_t ping[] = {0xFF, 0xFF, 0x01, 0x02, 0x01, 0xFB};
    com.QueueBlock(sizeof ping, ping);
    EXPECT_EQ(com.QueuedBlocks(), 0u);
    const double cpu = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(ProcessCpuSeconds() - cpu, 0.25);  // a spinning thread would take about 0.5 s
    EXPECT_EQ(wakes.load(), 1);

    ASSERT_TRUE(com.CloseLostPort(&reason));
    EXPECT_EQ(reason.rfind(path + ": ", 0), 0u) << reason;
    EXPECT_FALSE(com.IsOpen());
    EXPECT_FALSE(com.PortLost());
    EXPECT_FALSE(com.CloseLostPort(&reason));

    CPseudoTerminal back;
    ASSERT_EQ(com.OpenPath(back.SlavePath()), 1) << com.LastError();
    com.QueueBlock(sizeof ping, ping);
    std::vector<uint8_t> got(sizeof ping);
    size_t have = 0;
    for (int i = 0; i < 200 && have < got.size(); ++i) {
        const ssize_t n = ::read(back.MasterFd(), got.data() + have, got.size() - have);
        if (n > 0) have += static_cast<size_t>(n);
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, std::vector<uint8_t>(ping, ping + sizeof ping));
    EXPECT_EQ(com.Received().size(), 2u);  // nothing of the old session came later
    com.Close();
}

namespace {

std::vector<uint8_t> StatusPacket(uint8_t id, uint8_t error) {
    const uint8_t sum = static_cast<uint8_t>(id + 2 + error);
    return {0xFF, 0xFF, id, 2, error, static_cast<uint8_t>(~sum)};
}

// Servos on a one-wire bus behind the far end of the pseudo-terminal. Those in lowVoltage answer
// a PING with the input-voltage error bit, which makes the answer the ping's very bytes; those in
// healthy answer without error. An echoing adapter sends every packet back before the answers;
// one with a latency timer holds what it has to send until the timer runs out.
class ServoBus {
public:
    ServoBus(const PtyPeer& peer, bool echoes, int latencyMs, std::set<uint8_t> lowVoltage,
             std::set<uint8_t> healthy)
        : m_peer(peer), m_echoes(echoes), m_latency(latencyMs), m_lowVoltage(std::move(lowVoltage)),
          m_healthy(std::move(healthy)), m_thread([this] { Run(); }) {}
    ~ServoBus() {
        m_stop.store(true);
        m_thread.join();
    }

private:
    void Run() {
        std::vector<uint8_t> heard, outgoing;
        auto flushAt = std::chrono::steady_clock::now();
        while (!m_stop.load()) {
            const auto got = m_peer.Read(1, 2);
            heard.insert(heard.end(), got.begin(), got.end());
            while (heard.size() >= 4 && heard.size() >= heard[3] + 4u) {
                const std::vector<uint8_t> packet(heard.begin(), heard.begin() + heard[3] + 4);
                heard.erase(heard.begin(), heard.begin() + heard[3] + 4);
                if (outgoing.empty()) flushAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_latency);
                if (m_echoes) outgoing.insert(outgoing.end(), packet.begin(), packet.end());
                const uint8_t id = packet[2];
                if (m_lowVoltage.count(id) || m_healthy.count(id)) {
                    const auto answer = StatusPacket(id, m_lowVoltage.count(id) ? 1 : 0);
                    outgoing.insert(outgoing.end(), answer.begin(), answer.end());
                }
            }
            if (!outgoing.empty() && std::chrono::steady_clock::now() >= flushAt) {
                m_peer.Write(outgoing);
                outgoing.clear();
            }
        }
    }

    const PtyPeer& m_peer;
    const bool m_echoes;
    const int m_latency;
    const std::set<uint8_t> m_lowVoltage, m_healthy;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The received bytes as 6-byte packets, sorted: the order of answers held back while the filter
// was undecided is not the order they came in.
std::vector<std::vector<uint8_t>> SortedPackets(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> packets;
    for (size_t i = 0; i + 6 <= bytes.size(); i += 6) packets.emplace_back(bytes.begin() + i, bytes.begin() + i + 6);
    if (bytes.size() % 6) packets.emplace_back(bytes.end() - bytes.size() % 6, bytes.end());
    std::sort(packets.begin(), packets.end());
    return packets;
}

struct BusCase {
    const char* name;
    bool echoes;
    int latencyMs;
    int receiverHoldMs;  // the reader thread kept by the receiver's first byte
    CEchoFilter::Line line;
};
void PrintTo(const BusCase& bus, std::ostream* os) { *os << bus.name; }

class SerialEchoTest : public SerialComTest, public ::testing::WithParamInterface<BusCase> {};

}  // namespace

// A search pings IDs 0 to 9: servos 0 to 4 have the voltage error and answer with the ping's
// bytes, 6 answers normally, nobody has the others. Whether the adapter echoes or not, the
// receiver gets each answer once and no echo. A receiver that keeps the reader thread for 400 ms
// lets echoes wait past their deadlines: the reader finds them waiting and the line still counts
// as echoing.
//
// An echo counts as missing CEchoFilter::kAllowance after its block's line time. The
// pseudo-terminal ignores the rate, but at 1200 bit/s the filter counts 50 ms of line time per ping
// (the pings queue behind each other), so the adapter thread here, on a loaded machine, may be
// starved for longer still beyond its latency timer before an echo would be taken for missing.
TEST_P(SerialEchoTest, TheReceiverGetsEveryAnswerOnceAndNoEcho) {
    const BusCase& bus = GetParam();
    ServoBus servos(peer, bus.echoes, bus.latencyMs, {0, 1, 2, 3, 4}, {6});
    com.holdFirstByteMs.store(bus.receiverHoldMs);
    com.SetBaudRate(1200);
    ASSERT_EQ(com.Open(PtyPeer::kPort), 1) << com.LastError();
    for (uint8_t id = 0; id < 10; ++id) Queue(StatusPacket(id, 1));  // a PING is FF FF id 02 01 chk

    std::vector<std::vector<uint8_t>> expected;
    for (uint8_t id : {0, 1, 2, 3, 4}) expected.push_back(StatusPacket(id, 1));
    expected.push_back(StatusPacket(6, 0));
    std::sort(expected.begin(), expected.end());
    // Waits, not speed limits: the answers come within a second on an idle machine.
    EXPECT_TRUE(com.WaitFor(expected.size() * 6, 10000));
    ASSERT_TRUE(com.WaitUntilTaken(std::chrono::seconds(10)));
    // The adapter echoes at once: an echo taken for an answer would have come with the answers.
    // This looks 200 ms longer for one held up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(SortedPackets(com.Received()), expected);
    EXPECT_EQ(com.Echo(), bus.line);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, SerialEchoTest,
    ::testing::Values(BusCase{"Echoing", true, 0, 0, CEchoFilter::Line::kEchoes},
                      BusCase{"EchoingWithLatencyTimer", true, 16, 0, CEchoFilter::Line::kEchoes},
                      BusCase{"EchoingToAHeldUpReader", true, 0, 400, CEchoFilter::Line::kEchoes},
                      BusCase{"Quiet", false, 0, 0, CEchoFilter::Line::kQuiet}),
    [](const ::testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });
