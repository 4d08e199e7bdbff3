// SPDX-License-Identifier: GPL-3.0-or-later
// Real servos and adapters differ from the plain simulated bus: packet by packet through the
// pseudo-terminal, what each variant answers and how the adapter and the line hand bytes on.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <thread>

#include "ControlTable.h"
#include "LineSettings.h"
#include "SimBusFixture.h"

using namespace ControlTable;
using namespace ServoPacket;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The program's side as a bare descriptor on the bus's device: unlike CServoCmd it leaves the
// echo in and shows how the bytes came, read by read.
class RawLine {
public:
    struct Read {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
    };

    RawLine(const std::string& path, uint32_t baud)
        : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        if (m_fd >= 0 && !LineSettings::Apply(m_fd, baud, 8, LineSettings::kNoParity,
                                              LineSettings::kOneStopBit)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawLine() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }

    void Write(const std::vector<uint8_t>& bytes) const {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The reads until count bytes have come or the time is up.
    std::vector<Read> ReadUntil(size_t count, std::chrono::milliseconds timeout) const {
        std::vector<Read> reads;
        size_t got = 0;
        const Clock::time_point deadline = Clock::now() + timeout;
        while (got < count) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd in{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) break;
            uint8_t buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) continue;
            reads.push_back({Clock::now(), {buffer, buffer + n}});
            got += static_cast<size_t>(n);
        }
        return reads;
    }
    static std::vector<uint8_t> Joined(const std::vector<Read>& reads) {
        std::vector<uint8_t> bytes;
        for (const Read& read : reads)
            bytes.insert(bytes.end(), read.bytes.begin(), read.bytes.end());
        return bytes;
    }

private:
    int m_fd;
};

bool IsGoodStatus(const std::vector<uint8_t>& b) {
    return b.size() >= 6 && b[0] == kHeader && b[1] == kHeader && b.size() == b[3] + 4u &&
           Checksum(&b[2], static_cast<int>(b.size()) - 3) == b.back();
}

class SimVariantsTest : public SimBusFixture {
protected:
    // The program's and the servos' bytes as the trace saw them on the wire, each answer apart.
    struct Wire {
        Bytes program;
        std::vector<Bytes> answers;
        size_t answerBytes = 0;
    };
    Wire TraceWire() const {
        Wire wire;
        for (const SimTraceEntry& entry : bus->Trace().Entries()) {
            if (!entry.fromServos) {
                wire.program.insert(wire.program.end(), entry.bytes.begin(), entry.bytes.end());
                continue;
            }
            wire.answers.push_back(entry.bytes);
            wire.answerBytes += entry.bytes.size();
        }
        return wire;
    }
};

// 1000 ms: a servo busy that long hears nothing of a packet the program sends as soon as the
// answer is in, even on a loaded machine; waiting a little longer than that after the answer
// came is past the busy time on any machine.
constexpr auto kBusy = "eeprom=1000";
constexpr auto kPastBusy = 1050ms;

}  // namespace

TEST_F(SimVariantsTest, ServoVariantsAnswerAsConfigured) {
    struct Step {
        uint8_t id;
        uint8_t instruction;
        Bytes parameters;
        Bytes answer;                                   // empty: nothing may come
        std::function<void(CSimBus&)> first = nullptr;  // done before the command is sent
        std::chrono::milliseconds pause{0};             // waited before it is sent
    };
    struct Case {
        const char* what;
        std::vector<std::string> servos;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"an ID write is answered from the old ID",
         {"1@1000000:idanswer=old"},
         {{1, kWrite, {kId, 3}, Status(1, 0)}, {1, kPing, {}, {}}, {3, kPing, {}, Status(3, 0)}}},
        {"a write or ACTION that changes the ID is answered from the new ID",
         {"1@1000000:idanswer=new"},
         {{1, kWrite, {kLed, 1}, Status(1, 0)},
          {1, kWrite, {kId, 3}, Status(3, 0)},
          {1, kPing, {}, {}},
          {3, kRegWrite, {kId, 4}, Status(3, 0)},
          {3, kAction, {}, Status(4, 0)},
          {4, kRead, {kId, 1}, Status(4, 0, {4})}}},
        {"level 1 from the start: PING and READ answered, a WRITE done silently",
         {"1@1000000:level=1"},
         {{1, kPing, {}, Status(1, 0)},
          {1, kRead, {kLed, 1}, Status(1, 0, {0})},
          {1, kWrite, {kLed, 1}, {}},
          {1, kRead, {kLed, 1}, Status(1, 0, {1})}}},
        {"level 0 from the start: only PING answered",
         {"1@1000000:level=0"},
         {{1, kPing, {}, Status(1, 0)}, {1, kRead, {kLed, 1}, {}}, {1, kWrite, {kLed, 1}, {}}}},
        {"standing alarm bits in every status until cleared",
         {"1@1000000:alarm=0x21"},
         {{1, kPing, {}, Status(1, 0x21)},
          {1, kRead, {kLed, 1}, Status(1, 0x21, {0})},
          {1, kWrite, {kLed, 2}, Status(1, 0x21 | kErrRange)},
          {1, kPing, {}, Status(1, 0), [](CSimBus& b) { b.SetAlarm(1, 0); }},
          {1, kPing, {}, Status(1, 0x80), [](CSimBus& b) { b.SetAlarm(1, 0x80); }}}},
        // The two answers go out at once; their error bytes differ, and the wired AND of the two
        // checksums (FA, DA) is not the checksum of the error byte 00 that results (FA).
        {"two servos at one ID: their answers collide",
         {"3@1000000", "3@1000000:alarm=0x20"},
         {{3, kPing, {}, {0xFF, 0xFF, 0x03, 0x02, 0x00, 0xDA}}}},
        {"busy after an EEPROM write, answered or not, deaf to what comes in that time",
         {std::string("1@1000000:") + kBusy},
         {{1, kWrite, {kLed, 1}, Status(1, 0)},
          {1, kPing, {}, Status(1, 0)},
          {1, kWrite, {kReturnDelayTime, 100}, Status(1, 0)},
          {1, kPing, {}, {}},
          {1, kPing, {}, Status(1, 0), nullptr, kPastBusy},
          {kBroadcastId, kWrite, {kReturnDelayTime, 50}, {}},
          {1, kPing, {}, {}},
          {1, kPing, {}, Status(1, 0), nullptr, kPastBusy}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SimServoConfig> servos;
        for (const std::string& text : c.servos) {
            std::string error;
            auto servo = SimServoConfig::Parse(text, &error);
            ASSERT_TRUE(servo) << error;
            servos.push_back(*servo);
        }
        cmd.Close();
        StartBus(servos);
        Open(1000000);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.first) step.first(*bus);
            std::this_thread::sleep_for(step.pause);
            cmd.SendPacket(step.id, step.instruction, step.parameters);
            if (step.answer.empty())
                EXPECT_EQ(TakeAll(), Bytes{}) << "step " << i;
            else
                EXPECT_EQ(Take(step.answer.size()), step.answer) << "step " << i;
        }
        EXPECT_EQ(TakeAll(), Bytes{}) << "nothing more";
    }
}

// The adapter's side, read raw: the echo, and a USB adapter's latency holding what goes to the
// program. Lower bounds only: a loaded machine may hand anything on later still.
TEST_F(SimVariantsTest, AdapterHandsTheProgramWhatItHears) {
    struct Case {
        const char* what;
        bool echo;
        std::chrono::milliseconds latency;
        uint32_t baud;
        uint8_t address, length;  // of a READ of registers that do not change
    };
    const Case cases[] = {
        {"echo: the command comes straight back, then the answer", true, 0ms, 1000000,
         kModelCode, 2},
        // 30 bytes at 57600 take 5 ms on the wire: without the latency they would come in pieces.
        {"latency: an answer is held and handed on whole", false, 16ms, 57600, 0, 24},
        {"latency: the echo is held with the answer", true, 16ms, 1000000, kModelCode, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartBus({Servo(1, c.baud)});
        bus->SetEcho(c.echo);
        bus->SetLatency(c.latency);
        RawLine line(bus->SlavePath(), c.baud);
        ASSERT_TRUE(line.IsOpen());
        const SimTable::Table table = *bus->Registers(1);
        const Bytes command = Build(1, kRead, {c.address, c.length});
        const Bytes answer = Build(1, 0, std::span<const uint8_t>(&table[c.address], c.length));
        Bytes expected = c.echo ? command : Bytes{};
        expected.insert(expected.end(), answer.begin(), answer.end());

        const Clock::time_point sent = Clock::now();
        line.Write(command);
        const auto reads = line.ReadUntil(expected.size(), 2000ms);
        EXPECT_EQ(RawLine::Joined(reads), expected);
        if (c.latency.count() == 0 || reads.empty()) continue;
        // The echo goes as one piece with the answer unless a loaded machine held the bus thread
        // up between the command's bytes for longer than the latency: only the echo is sure to.
        if (c.echo)
            EXPECT_GE(reads[0].bytes.size(), command.size()) << "the echo in one piece";
        else
            EXPECT_EQ(reads.size(), 1u) << "the answer in one piece";
        // The first byte was due when the bus took the first byte of the command (the echo), or
        // once the command, the Return Delay Time (500 us) and the answer's first byte had passed.
        const auto firstDue = c.echo ? 0us : LineTime(c.baud, command.size() + 1) + 500us;
        EXPECT_GE(reads[0].at - sent, c.latency + firstDue);
    }
}

// A noisy line, one byte in 50: commands (8 bytes) and answers (30 bytes) are hit about as often
// as that says, each hit byte by one bit, and what the program reads is what the trace shows on
// the wire. The same seed hits the same bytes again.
TEST_F(SimVariantsTest, CorruptionHitsBytesBothWaysAsOftenAsSet) {
    constexpr unsigned kOneIn = 50;
    constexpr int kCommands = 300;
    const Bytes command = Build(1, kRead, {0, 24});
    const Bytes pingAnswer = Status(1, 0);
    struct Run {
        Bytes written, received;
        Wire wire;
    };
    auto run = [&](uint64_t seed) {
        Run r;
        bus = std::make_unique<CSimBus>(std::vector<SimServoConfig>{Servo(1)}, seed);
        EXPECT_TRUE(bus->Start());
        bus->SetCorruption(kOneIn);
        RawLine line(bus->SlavePath(), 1000000);
        EXPECT_TRUE(line.IsOpen());
        auto receive = [&](size_t count, std::chrono::milliseconds timeout) {
            const Bytes got = RawLine::Joined(line.ReadUntil(count, timeout));
            r.received.insert(r.received.end(), got.begin(), got.end());
        };
        for (int i = 0; i < kCommands; ++i) {
            line.Write(command);
            r.written.insert(r.written.end(), command.begin(), command.end());
            receive(30, 20ms);  // paces the commands only: an answer lost or late costs the wait
        }
        // Every command has been taken off the line, and its answer drawn, once the trace has all
        // its bytes. Then, on a clean line, zeros end any packet that a hit LEN left open, and a
        // PING's answer comes after every answer before it. All this is waited for as long as a
        // loaded machine may take.
        for (int i = 0; i < 500 && TraceWire().program.size() < r.written.size(); ++i)
            std::this_thread::sleep_for(10ms);
        bus->SetCorruption(0);
        line.Write(Bytes(260, 0));
        line.Write(Build(1, kPing, {}));
        auto pinged = [&] {
            return r.received.size() >= pingAnswer.size() &&
                   std::equal(pingAnswer.rbegin(), pingAnswer.rend(), r.received.rbegin());
        };
        for (int i = 0; i < 500 && !pinged(); ++i) receive(SIZE_MAX, 10ms);
        for (int i = 0; i < 500 && TraceWire().answerBytes < r.received.size(); ++i)
            std::this_thread::sleep_for(10ms);
        r.wire = TraceWire();
        EXPECT_TRUE(pinged());
        EXPECT_GE(r.wire.program.size(), r.written.size());
        r.wire.program.resize(r.written.size());
        bus->Stop();
        return r;
    };

    const Run first = run(7);
    size_t hit = 0;
    for (size_t i = 0; i < first.written.size(); ++i) {
        const uint8_t flipped = first.written[i] ^ first.wire.program[i];
        if (flipped == 0) continue;
        ++hit;
        EXPECT_EQ(std::popcount(flipped), 1) << "byte " << i;
    }
    // Expected: 2400 / 50 = 48.
    EXPECT_GE(hit, first.written.size() / kOneIn / 2);
    EXPECT_LE(hit, first.written.size() / kOneIn * 2);

    Bytes answers;
    std::vector<bool> good;
    for (const Bytes& answer : first.wire.answers) {
        answers.insert(answers.end(), answer.begin(), answer.end());
        good.push_back(IsGoodStatus(answer));
    }
    EXPECT_EQ(first.received, answers) << "the program gets the bytes as they were on the wire";
    // An answer of 30 bytes is hit with a probability of 1 - (49/50)^30 = 0.45.
    const size_t bad = static_cast<size_t>(std::count(good.begin(), good.end(), false));
    ASSERT_GT(good.size(), kCommands / 2u);
    EXPECT_GE(bad, good.size() * 30 / 100) << good.size() << " answers";
    EXPECT_LE(bad, good.size() * 60 / 100) << good.size() << " answers";

    // The bytes hit, and the answers spoilt, follow from the seed (what an answer holds may
    // change with time, when a READ hit in its address reads moving values, but not its length).
    const Run again = run(7);
    EXPECT_EQ(again.wire.program, first.wire.program);
    std::vector<bool> goodAgain;
    for (const Bytes& answer : again.wire.answers) goodAgain.push_back(IsGoodStatus(answer));
    EXPECT_EQ(goodAgain, good);
    EXPECT_EQ(again.wire.answerBytes, first.wire.answerBytes);
    EXPECT_NE(run(8).wire.program, first.wire.program);
}
