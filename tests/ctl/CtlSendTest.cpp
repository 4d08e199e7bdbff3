// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "CtlFixture.h"
#include "SimTable.h"

namespace {

using nlohmann::json;

class CtlSendTest : public CtlFixture {};

}  // namespace

// A composed packet goes out as shown, its answer is printed paired and decoded; a broadcast PING
// draws every servo's answer; a write of the ID waits for --yes; refusals send nothing.
TEST_F(CtlSendTest, SendsWhatItShowsAndDecodesTheAnswer) {
    StartBus({Servo(1), Servo(2, 1000000, 300)});
    Outcome run = Ctl({"send", "1", "read", "present_position", "present_temperature", "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    std::vector<json> objects = run.Objects();
    ASSERT_EQ(objects.size(), 3u) << run.out;
    EXPECT_EQ(objects[0]["sending"], "FF FF 01 04 02 24 08 CC");
    EXPECT_EQ(objects[0]["decoded"], "READ ID 1: 8 bytes from present_position; checksum OK");
    EXPECT_EQ(objects[1]["direction"], "out");
    EXPECT_EQ(objects[1]["hex"], "FF FF 01 04 02 24 08 CC");
    EXPECT_EQ(objects[2]["direction"], "in");
    const std::string reply = objects[2]["decoded"];
    EXPECT_EQ(reply.rfind("reply ID 1 to READ: present_position=512, present_speed=0, present_load=0, ", 0), 0u) << reply;
    EXPECT_TRUE(objects[2].contains("latency_ms"));

    // Answers to a broadcast collide unless the servos' return delays set them apart.
    ASSERT_EQ(Ctl({"write", "2", "return_delay_time=100"}).exit, 0);
    run = Ctl({"send", "254", "PING"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("sending FF FF FE 02 01 FE  PING ID 254 (broadcast); checksum OK"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("reply ID 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("reply ID 2"), std::string::npos) << run.out;

    const std::vector<uint8_t> before = Eeprom(1);
    struct Refused {
        std::vector<std::string> arguments;
        int exit;
        const char* message;
    };
    const Refused refusals[] = {
        {{"send", "1", "WRITE", "id=5"}, 1, "this writes id: the servo may then answer at another ID or rate"},
        {{"send", "1", "WRITE", "goal_position=2000"}, 1, "goal_position: 2000 is out of range 0..1023"},
        {{"send", "1", "JUMP"}, 1, "no instruction named JUMP"},
        {{"send", "9", "PING"}, 2, "no answer from ID 9 at 1000000 baud"},
    };
    for (const Refused& r : refusals) {
        SCOPED_TRACE(testing::PrintToString(r.arguments));
        run = Ctl(r.arguments);
        EXPECT_EQ(run.exit, r.exit);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(Eeprom(1), before);
    }

    run = Ctl({"send", "1", "WRITE", "id=5", "--yes"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("reply ID 1 to WRITE; no error"), std::string::npos) << run.out;
    EXPECT_TRUE(bus->Registers(5).has_value());
    run = Ctl({"send", "5", "write", "19", "01"});  // raw bytes: an address without a register
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ((*bus->Registers(5))[ControlTable::kLed], 1);
}
