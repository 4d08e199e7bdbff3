// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <thread>

#include "ControlTable.h"
#include "SyncWrite.h"
#include "SimBusFixture.h"

using namespace ControlTable;
using namespace ServoPacket;

namespace {

class SimBusTest : public SimBusFixture {};

// Factory settings from Baud Rate to Status Return Level, as READ 4, 13 returns them.
const std::initializer_list<uint8_t> kFactorySettings = {1, 250, 0, 0, 0xFF, 0x03, 0, 80, 60, 140, 0xFF, 0x03, 2};

}  // namespace

// The rows run as one conversation with a single servo, so their order matters. "Torque reads
// back" needs the write before it, and the two goal rows need the limits set just above them:
// 0x84, 0x03 is 900, so 0xE8, 0x03 (1000) lies outside and 0x00, 0x02 (512) lies inside.
TEST_F(SimBusTest, AnswersCommandsAsTheProtocolSays) {
    StartBus({Servo(1)});
    Open(1000000);
    struct Case {
        const char* what;
        uint8_t instruction;
        std::initializer_list<uint8_t> parameters;
        // Its size is also the number of bytes Ask waits for: an answer that is too short costs
        // the full timeout, and surplus bytes would shift into the next row's answer.
        Bytes answer;
    };
    const Case cases[] = {
        {"ping", kPing, {}, {0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC}},
        {"model code", kRead, {kModelCode, 1}, Status(1, 0, {1})},
        {"firmware version", kRead, {kFirmwareVersion, 1}, Status(1, 0, {23})},
        {"settings", kRead, {kBaudRate, 13}, Status(1, 0, kFactorySettings)},
        {"torque on", kWrite, {kTorqueEnable, 1}, Status(1, 0)},
        {"torque reads back", kRead, {kTorqueEnable, 1}, Status(1, 0, {1})},
        {"angle limits 100..900", kWrite, {kCwAngleLimit, 100, 0, 0x84, 0x03}, Status(1, 0)},
        {"goal outside the limits", kWrite, {kGoalPosition, 0xE8, 0x03}, Status(1, kErrAngle)},
        {"goal inside clears it", kWrite, {kGoalPosition, 0x00, 0x02}, Status(1, 0)},
        {"write past the table", kWrite, {49, 1, 2}, Status(1, kErrRange)},
        {"value out of range", kWrite, {kStatusReturnLevel, 3}, Status(1, kErrRange)},
        {"read-only register", kWrite, {kPresentPosition, 0}, Status(1, kErrRange)},
        {"read past the table", kRead, {40, 20}, Status(1, kErrRange)},
        {"unknown instruction", 9, {}, Status(1, kErrInstruction)},
        {"ACTION with nothing registered", kAction, {}, Status(1, kErrInstruction)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(1, c.instruction, c.parameters, c.answer.size()), c.answer) << c.what;

    // A PING to servo 1 whose checksum should be 0xFB, the inverted sum of 1 + 2 + 1. QueueBlock
    // is used because SendPacket builds the packet from its parts and leaves no room for a wrong
    // checksum.
    const uint8_t badChecksum[] = {0xFF, 0xFF, 0x01, 0x02, 0x01, 0x00};
    cmd.QueueBlock(sizeof badChecksum, badChecksum);
    EXPECT_EQ(Take(6), Status(1, kErrChecksum));
    EXPECT_EQ(TakeAll(), Bytes{});
}

TEST_F(SimBusTest, ServoHearsOnlyItsOwnLineSpeed) {
    StartBus({Servo(1, 1000000), Servo(7, 115200)});
    struct Case {
        uint32_t lineSpeed;
        bool servo1, servo7;
    };
    // 117647 is about 2.1 % above 115200.
    const Case cases[] = {
        {1000000, true, false},
        {115200, false, true},
        {117647, false, true},  // a custom speed within a UART's tolerance of 115200
        {57600, false, false},
    };
    for (const Case& c : cases) {
        Open(c.lineSpeed);
        // The expected result also picks the waiting time: up to 2 s for a first byte, or a quiet
        // 150 ms when silence is right. Answered then drains the line, so servo 1's answer can't
        // be counted as servo 7's.
        EXPECT_EQ(Answered(1, kPing, {}, c.servo1), c.servo1) << c.lineSpeed;
        EXPECT_EQ(Answered(7, kPing, {}, c.servo7), c.servo7) << c.lineSpeed;
    }
    // A packet whose bytes change speed halfway is broken for everyone.
    Open(1000000);
    // Head and tail together form a valid PING to servo 1 (checksum 0xFB), so the silence checked
    // below can't be put down to a bad checksum.
    const uint8_t head[] = {0xFF, 0xFF, 0x01};
    cmd.QueueBlock(3, head);
    // Lets the first half cross at the old speed before Open closes the port.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Open(115200);
    const uint8_t tail[] = {0x02, 0x01, 0xFB};
    cmd.QueueBlock(3, tail);
    Open(1000000);
    EXPECT_EQ(TakeAll(), Bytes{});
}

TEST_F(SimBusTest, StatusReturnLevelChoosesWhatIsAnswered) {
    StartBus({Servo(1)});
    Open(1000000);
    struct Case {
        uint8_t level;
        bool ping, read, write;
    };
    // The level is set by broadcast, which gets no answer at any level; an answer to this write
    // would otherwise be taken for the ping's. The servo still carries out writes it doesn't
    // answer, which is how level 0 can be raised to 1.
    for (const Case c : {Case{0, true, false, false}, Case{1, true, true, false}, Case{2, true, true, true}}) {
        cmd.SendPacket(kBroadcastId, kWrite, {kStatusReturnLevel, c.level});
        EXPECT_EQ(Answered(1, kPing, {}, c.ping), c.ping) << int(c.level);
        EXPECT_EQ(Answered(1, kRead, {kLed, 1}, c.read), c.read) << int(c.level);
        EXPECT_EQ(Answered(1, kWrite, {kLed, 1}, c.write), c.write) << int(c.level);
    }
}

TEST_F(SimBusTest, BroadcastIsExecutedByAllAndOnlyPingAnswersCollide) {
    StartBus({Servo(1), Servo(2), Servo(4), Servo(9, 115200)});
    Open(1000000);
    // Servos 1, 2 and 4 answer at the same moment, and the expected bytes are their answers ANDed
    // together: the IDs 1, 2 and 4 give 0, the checksums FC, FB and F9 give F8. Servo 9 stays out
    // of it, as it listens at 115200.
    Bytes wired = Status(1, 0);
    for (uint8_t id : {2, 4})
        for (size_t i = 0; i < wired.size(); ++i) wired[i] &= Status(id, 0)[i];
    EXPECT_EQ(Ask(kBroadcastId, kPing, {}), wired);  // FF FF 00 02 00 F8: no good checksum
    EXPECT_EQ(TakeAll(), Bytes{});

    cmd.SendPacket(kBroadcastId, kWrite, {kLed, 1});
    // Registers goal 0x0100 (256) and speed 50 without starting the move; the kRegistered flag
    // checked below stays 1 until ACTION.
    cmd.SendPacket(kBroadcastId, kRegWrite, {kGoalPosition, 0x00, 0x01, 50, 0});
    EXPECT_EQ(TakeAll(), Bytes{});
    // Broadcasts bring no answer to check, so the tables are read straight from the bus. The quiet
    // period in TakeAll has given it time to handle both packets.
    for (uint8_t id : {1, 2, 4}) {
        EXPECT_EQ((*bus->Registers(id))[kLed], 1) << int(id);
        EXPECT_EQ((*bus->Registers(id))[SimTable::kRegistered], 1) << int(id);
    }
    EXPECT_EQ((*bus->Registers(9))[kLed], 0) << "servo 9 listens at another speed";

    // The synchronised write reaches each servo with its own block; ACTION runs the REG WRITE.
    for (const auto& packet : SyncWrite::Build(std::vector<uint8_t>{1, 2}, 700, 10))
        cmd.QueueBlock(static_cast<int>(packet.size()), packet.data());
    // Has to follow the synchronised write: the other way round, servo 1 would end at 700 instead
    // of 256.
    cmd.SendPacket(kBroadcastId, kAction, {});
    EXPECT_EQ(TakeAll(), Bytes{});
    auto goal = [&](uint8_t id) { return SimTable::Get16(*bus->Registers(id), kGoalPosition); };
    EXPECT_EQ(goal(1), 256);  // the sync write's 700, then ACTION's 256
    EXPECT_EQ(goal(4), 256);
    EXPECT_EQ((*bus->Registers(4))[SimTable::kRegistered], 0);
}

TEST_F(SimBusTest, NewIdAndBaudRateTakeEffectAfterTheAnswer) {
    StartBus({Servo(1)});
    Open(1000000);
    // The answer still carries the old ID 1; only the pings after it find the servo at 3 and no
    // longer at 1.
    EXPECT_EQ(Ask(1, kWrite, {kId, 3}), Status(1, 0));
    EXPECT_FALSE(Answered(1, kPing, {}, false));
    EXPECT_EQ(Ask(3, kPing, {}), Status(3, 0));

    EXPECT_EQ(Ask(3, kWrite, {kBaudRate, BaudToCode(57600)}), Status(3, 0)) << "answered at the old speed";
    EXPECT_FALSE(Answered(3, kPing, {}, false));
    Open(57600);
    EXPECT_EQ(Ask(3, kPing, {}), Status(3, 0));
}

TEST_F(SimBusTest, ResetRestoresFactoryValuesButKeepsTheFirmware) {
    SimServoConfig servo = Servo(9, 115200);
    servo.model = 3;
    servo.firmware = 41;
    StartBus({servo});
    Open(115200);
    EXPECT_EQ(Ask(9, kWrite, {kTemperatureLimit, 60}), Status(9, 0));
    // Reset also puts ID and speed back to 1 and 1000000, yet its answer still comes from ID 9 at
    // 115200. The port therefore has to be reopened before the servo can be heard again.
    EXPECT_EQ(Ask(9, kReset, {}), Status(9, 0));
    EXPECT_FALSE(Answered(9, kPing, {}, false));
    Open(1000000);
    // An answer is 6 bytes longer than its parameters: 13 + 6 = 19 here, 2 + 6 = 8 below. Model 3
    // and firmware 41 differ from the 1 and 23 of a default servo, so a reset that touched them
    // would show.
    EXPECT_EQ(Ask(1, kRead, {kBaudRate, 13}, 19), Status(1, 0, kFactorySettings));
    EXPECT_EQ(Ask(1, kRead, {kModelCode, 2}, 8), Status(1, 0, {3, 41}));
}

TEST_F(SimBusTest, TraceShowsBothDirectionsDecoded) {
    StartBus({Servo(1)});
    std::atomic<int> sunk{0};
    // The sink runs on the bus's thread, hence the atomic counter.
    bus->Trace().SetSink([&](const SimTraceEntry&) { ++sunk; });
    Open(1000000);
    Ask(1, kRead, {kPresentPosition, 8}, 14);
    // The answer's entry is added once its packet has ended on the bus's own thread, which a busy
    // machine may not have run yet when the bytes have arrived here.
    auto entries = bus->Trace().Entries();
    for (int i = 0; i < 2000 && entries.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        entries = bus->Trace().Entries();
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "→ 1 READ 36 8");
    EXPECT_FALSE(entries[0].fromServos);
    EXPECT_EQ(entries[0].bytes, ServoPacket::Build(1, kRead, {kPresentPosition, 8}));
    // rfind with position 0 tests for a prefix. After the error byte come position 512 (00 02, low
    // byte first), speed 0 and load 0; the last two parameters are left unchecked.
    EXPECT_EQ(entries[1].text.rfind("← 1 ERR 00 00 02 00 00 00 00 ", 0), 0u) << entries[1].text;
    EXPECT_TRUE(entries[1].fromServos);
    EXPECT_EQ(entries[1].baud, 1000000u);
    // The answer starts after the command's 8 bytes and the 500 us Return Delay Time, and takes
    // 14 byte-times itself.
    EXPECT_GE(entries[1].time - entries[0].time, std::chrono::microseconds(500 + 140));
    EXPECT_EQ(sunk.load(), 2);
}

TEST_F(SimBusTest, StopsFromAnyThreadAndStartsAgain) {
    StartBus({Servo(1)});
    // A thread can't join itself, so this is the hard case for Stop: it is called from the very
    // thread it has to end.
    bus->Trace().SetSink([&](const SimTraceEntry&) { bus->Stop(); });  // on the bus thread
    Open(1000000);
    cmd.SendPacket(1, kPing, {});
    // The stop happens on the other thread at a time of its own, so it is polled for up to 2 s.
    for (int i = 0; i < 200 && bus->IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(bus->IsRunning());
    // Left in place, the sink would stop the restarted bus at its first traced packet.
    bus->Trace().SetSink(nullptr);
    std::thread other([&] { bus->Stop(); });
    other.join();
    ASSERT_TRUE(bus->Start());
    // Open asks the bus for its SlavePath again, so the port follows the restarted bus even if its
    // terminal has changed.
    Open(1000000);
    EXPECT_EQ(Ask(1, kPing, {}), Status(1, 0));
}
