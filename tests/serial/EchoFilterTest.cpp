// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CEchoFilter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Line = CEchoFilter::Line;
using Clock = CEchoFilter::Clock;

// A time in milliseconds on the table's own clock.
Clock::time_point At(double ms) {
    return Clock::time_point{} +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

// A servo packet: FF FF id LEN code parameters checksum. A status packet has the error byte as
// its code.
Bytes Packet(uint8_t id, uint8_t code, const Bytes& parameters = {}) {
    Bytes bytes{0xFF, 0xFF, id, static_cast<uint8_t>(parameters.size() + 2), code};
    bytes.insert(bytes.end(), parameters.begin(), parameters.end());
    uint8_t sum = 0;
    for (size_t i = 2; i < bytes.size(); ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    bytes.push_back(static_cast<uint8_t>(~sum));
    return bytes;
}
Bytes Ping(uint8_t id) { return Packet(id, 1); }
Bytes Status(uint8_t id, uint8_t error) { return Packet(id, error); }  // Status(id, 1) == Ping(id)
Bytes Read(uint8_t id, uint8_t address, uint8_t count) { return Packet(id, 2, {address, count}); }
const Bytes kEightBytes{0xBC, 0x02, 0x00, 0x02, 0xFF, 0x03, 0x00, 0x02};
Bytes Answer8(uint8_t id) { return Packet(id, 0, kEightBytes); }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the port does, at a time on the table's clock.
struct Step {
    enum Kind {
        kWrite,     // the writer tells the filter and the block goes out whole at once
        kTell,      // the writer tells the filter, the write has not returned yet
        kSent,      // ... and now it has, with count bytes out
        kRead,      // one read
        kReadEach,  // the same bytes, read one at a time
        kIdle,      // the reader's polls find nothing to read until then
    } kind;
    Bytes bytes;
    double ms = 0;
    size_t count = 0;
};
Step Write(Bytes bytes, double ms) { return {Step::kWrite, std::move(bytes), ms}; }
Step Tell(Bytes bytes) { return {Step::kTell, std::move(bytes)}; }
Step Sent(size_t count, double ms) { return {Step::kSent, {}, ms, count}; }
Step Get(Bytes bytes, double ms) { return {Step::kRead, std::move(bytes), ms}; }
Step GetEach(Bytes bytes, double ms) { return {Step::kReadEach, std::move(bytes), ms}; }
Step Idle(double ms) { return {Step::kIdle, {}, ms}; }

struct Case {
    std::string name;
    std::vector<Step> steps;
    Bytes handedOn;
    Line line;
    uint32_t baud = 1000000;
};

// Plays the steps as the port's reader and writer do: a poll with the filter's deadline that
// ends without input calls NothingRead, one deadline after another until the idle time.
Bytes Play(CEchoFilter& filter, const std::vector<Step>& steps, uint32_t baud) {
    Bytes out;
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::kWrite:
                filter.Written(step.bytes.data(), step.bytes.size(), baud);
                filter.Sent(step.bytes.size(), At(step.ms));
                break;
            case Step::kTell: filter.Written(step.bytes.data(), step.bytes.size(), baud); break;
            case Step::kSent: filter.Sent(step.count, At(step.ms)); break;
            case Step::kRead: filter.Filter(step.bytes.data(), step.bytes.size(), At(step.ms), out); break;
            case Step::kReadEach:
                for (uint8_t byte : step.bytes) filter.Filter(&byte, 1, At(step.ms), out);
                break;
            case Step::kIdle: {
                int polls = 0;
                for (auto deadline = filter.Deadline(); deadline && *deadline <= At(step.ms);
                     deadline = filter.Deadline()) {
                    filter.NothingRead(*deadline, out);
                    if (++polls == 100) {
                        ADD_FAILURE() << "the deadline does not move on";
                        break;
                    }
                }
                break;
            }
        }
    }
    return out;
}

}  // namespace

// At 1 Mbit/s a block's echo is overdue kA ms (and its few microseconds of line time) after it
// went out, if the reader then finds nothing to read.
constexpr double kA = CEchoFilter::kAllowance.count();

TEST(EchoFilterTest, OnlyEchoesAreRemovedAndAnswersGoOnOnce) {
    std::vector<Case> cases = {
        {"echoing line: an unambiguous first block decides; answers go on however reads split them",
         {Write(Read(1, 36, 8), 0), Get(Cat({Read(1, 36, 8), Answer8(1)}), 1),
          Write(Ping(1), 10), GetEach(Cat({Ping(1), Status(1, 0)}), 11),
          Write(Ping(2), 20), Get(Ping(2), 21), Idle(200)},
         Cat({Answer8(1), Status(1, 0)}), Line::kEchoes},
        {"quiet line: pings answered with their own bytes (voltage error) go on once a servo answers otherwise",
         {Write(Ping(0), 0), Get(Status(0, 1), 1), Write(Ping(1), 10), Get(Status(1, 1), 11),
          Write(Ping(2), 20), Get(Status(2, 1), 21), Write(Ping(3), 30), Get(Status(3, 1), 31),
          Write(Ping(4), 40), Get(Status(4, 1), 41),
          Write(Ping(5), 50),  // nobody has ID 5
          Write(Ping(6), 60), Get(Status(6, 0), 61), Idle(100),  // 5 is not overdue yet
          Idle(101), Write(Ping(7), 110), Get(Status(7, 0), 111)},
         Cat({Status(6, 0), Status(0, 1), Status(1, 1), Status(2, 1), Status(3, 1), Status(4, 1), Status(7, 0)}),
         Line::kQuiet},
        {"echoing line: answers with the requests' own bytes go on once each, read after the next write",
         {Write(Ping(0), 0), Write(Ping(1), 10), Get(Cat({Ping(0), Ping(0), Ping(1), Ping(1)}), 16),
          Write(Ping(2), 20), Get(Ping(2), 21),
          Write(Read(3, 36, 2), 30), Get(Cat({Read(3, 36, 2), Read(3, 36, 2)}), 31), Idle(200)},
         Cat({Ping(0), Ping(1), Read(3, 36, 2)}), Line::kEchoes},
        {"echoing line: bytes of the last session before the first echo go on and decide nothing",
         {Write(Ping(1), 0), Get({0xFC, 0x00, 0xFF}, 0.5), Get(Cat({Ping(1), Status(1, 0)}), 1),
          Write(Read(1, 36, 8), 10), Get(Cat({Read(1, 36, 8), Answer8(1)}), 11), Idle(200)},
         Cat({{0xFC, 0x00, 0xFF}, Status(1, 0), Answer8(1)}), Line::kEchoes},
        {"echoing line: answers arriving after the next block was written (a latency timer)",
         {Write(Read(1, 36, 8), 0), Write(Read(2, 36, 8), 10),
          Get(Cat({Read(1, 36, 8), Answer8(1), Read(2, 36, 8), Answer8(2)}), 16),
          Write(Ping(1), 20), Write(Ping(2), 30), Get(Cat({Ping(1), Status(1, 0), Ping(2), Status(2, 0)}), 36),
          Idle(200)},
         Cat({Answer8(1), Answer8(2), Status(1, 0), Status(2, 0)}), Line::kEchoes},
        {"a reader held up long past the deadline finds the echo waiting: no time-out, not quiet",
         {Write(Ping(1), 0), Idle(kA - 10), Get(Cat({Ping(1), Status(1, 0)}), 2 * kA),
          Write(Ping(2), 2 * kA + 10), Get(Ping(2), 2 * kA + 11),
          Write(Read(2, 36, 8), 2 * kA + 20), Get(Cat({Read(2, 36, 8), Answer8(2)}), 2 * kA + 30), Idle(4 * kA)},
         Cat({Status(1, 0), Answer8(2)}), Line::kEchoes},
        {"quiet line: a servo's answer before its block's echo decides at once",
         {Write(Read(1, 36, 8), 0), Get(Answer8(1), 2), Write(Ping(1), 10), Get(Status(1, 1), 11)},
         Cat({Answer8(1), Ping(1)}), Line::kQuiet},
        {"quiet line: a ping repeated to a servo that answers with its bytes is no echo and answer",
         {Write(Ping(1), 0), Get(Status(1, 1), 1), Write(Ping(1), 10), Get(Status(1, 1), 11),
          Write(Ping(2), 20), Idle(30 + kA)},
         Cat({Ping(1), Ping(1)}), Line::kQuiet},
        {"an echoing line stays echoing: an echo late by far more than the allowance is still an "
         "echo, a lost one is passed over when the next block's comes, a stray byte changes nothing",
         {Write(Read(1, 36, 8), 0), Get(Cat({Read(1, 36, 8), Answer8(1)}), 1),
          Write(Ping(1), 10), Get({0x55}, 11), Get(Ping(1), 12),
          Write(Ping(2), 20), Get(Status(2, 0), 21), Idle(30 + kA),  // its echo lost
          Write(Ping(3), 40 + kA), Get(Cat({Ping(3), Status(3, 0)}), 41 + kA),
          Write(Ping(4), 50 + kA), Write(Ping(5), 60 + kA), Idle(70 + 4 * kA),  // a far end held up
          Get(Cat({Ping(4), Status(4, 0), Ping(5), Status(5, 1)}), 80 + 4 * kA)},
         Cat({Answer8(1), {0x55}, Status(2, 0), Status(3, 0), Status(4, 0), Ping(5)}), Line::kEchoes},
        {"a beginning like the request that goes no further is handed on, not held for ever",
         {Write(Read(1, 36, 8), 0), Get({0xFF, 0xFF, 0x01}, 1), Idle(2 * kA)},
         {0xFF, 0xFF, 0x01}, Line::kQuiet},
        {"a writer held up between telling the filter and writing: the wait starts at the write",
         {Tell(Read(1, 36, 8)), Idle(kA + 50), Sent(8, kA + 50), Get(Cat({Read(1, 36, 8), Answer8(1)}), kA + 51),
          Idle(3 * kA)},
         Answer8(1), Line::kEchoes},
        {"an echo that comes whole before its write has returned",
         {Write(Read(1, 36, 8), 0), Get(Cat({Read(1, 36, 8), Answer8(1)}), 1),
          Tell(Read(1, 36, 8)), Get(Read(1, 36, 8), 11), Sent(8, 12), Get(Answer8(1), 13),
          Tell(Ping(2)), Get(Ping(2), 21), Sent(6, 22), Write(Ping(3), 30), Get(Cat({Ping(3), Status(3, 0)}), 31),
          Idle(3 * kA)},
         Cat({Answer8(1), Answer8(1), Status(3, 0)}), Line::kEchoes},
        {"a block cut short by a failed write: only what went out comes back",
         {Tell(Read(1, 36, 8)), Sent(3, 0), Get({0xFF, 0xFF, 0x01}, 1), Idle(200)}, {}, Line::kEchoes},
    };

    // An XMODEM block at 9600 bit/s is on the line for 139 ms: its echo is not overdue just before
    // the allowance and its line time have passed.
    Bytes xmodem{0x01, 0x01, 0xFE};
    for (int i = 0; i < 128; ++i) xmodem.push_back(static_cast<uint8_t>(i));
    xmodem.insert(xmodem.end(), {0x12, 0x34});
    cases.push_back({"a block's own line time counts at a low rate",
                     {Write(xmodem, 0), Idle(kA + 130), Get(xmodem, kA + 135), Idle(3 * kA)}, {}, Line::kEchoes, 9600});

    // Twenty pings written at once at 9600 bit/s leave one per 6.25 ms: the last echo begins
    // after 119 ms, and the reader finds nothing between echoes.
    Case backToBack{"blocks written back to back wait for the line", {}, {}, Line::kEchoes, 9600};
    for (int id = 0; id < 20; ++id) backToBack.steps.push_back(Write(Ping(static_cast<uint8_t>(id)), 0));
    for (int id = 0; id < 20; ++id) {
        backToBack.steps.push_back(Get(Ping(static_cast<uint8_t>(id)), 6.25 * (id + 1)));
        backToBack.steps.push_back(Idle(6.25 * (id + 1) + 6));
    }
    backToBack.steps.push_back(Write(Read(1, 36, 8), 200));
    backToBack.steps.push_back(Get(Read(1, 36, 8), 209));
    cases.push_back(std::move(backToBack));

    // Echoed pings nobody answers: held while undecided, up to 64; one more decides.
    for (int count : {64, 65}) {
        Case c{"echoed pings without answers: " + std::to_string(count), {}, {},
               count > static_cast<int>(CEchoFilter::kMaxHeld) ? Line::kEchoes : Line::kUnknown};
        for (int id = 0; id < count; ++id) {
            c.steps.push_back(Write(Ping(static_cast<uint8_t>(id)), 10.0 * id));
            c.steps.push_back(Get(Ping(static_cast<uint8_t>(id)), 10.0 * id + 1));
        }
        cases.push_back(std::move(c));
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEchoFilter filter;
        EXPECT_EQ(Play(filter, c.steps, c.baud), c.handedOn);
        EXPECT_EQ(filter.State(), c.line);
    }
}

// Blocks a servo's answer could equal byte for byte.
TEST(EchoFilterTest, AmbiguousBlocksAreThoseAnAnswerCanCopy) {
    const struct {
        const char* name;
        Bytes block;
        bool ambiguous;
    } cases[] = {
        {"PING", Ping(1), true},
        {"ACTION", Packet(7, 5), true},
        {"READ of two bytes", Read(253, 36, 2), true},
        {"READ of eight bytes", Read(1, 36, 8), false},
        {"broadcast PING", Ping(254), false},
        {"WRITE of one byte", Packet(1, 3, {24, 2}), false},
        {"PING with a wrong checksum", {0xFF, 0xFF, 1, 2, 1, 0xFA}, false},
        {"PING with a wrong length", {0xFF, 0xFF, 1, 3, 1, 0xFA}, false},
        {"a boot loader's request byte", {0x64}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CEchoFilter::Ambiguous(c.block.data(), c.block.size()), c.ambiguous);
    }
}

TEST(EchoFilterTest, ResetForgetsTheLastSession) {
    CEchoFilter filter;
    EXPECT_TRUE(Play(filter, {Write(Read(1, 36, 8), 0), Get(Read(1, 36, 8), 1)}, 1000000).empty());
    ASSERT_EQ(filter.State(), Line::kEchoes);
    filter.Reset();
    EXPECT_EQ(filter.State(), Line::kUnknown);
    EXPECT_EQ(Play(filter, {Write(Read(2, 36, 8), 10), Get(Answer8(2), 11), Idle(100)}, 1000000), Answer8(2));
    EXPECT_EQ(filter.State(), Line::kQuiet);
}
