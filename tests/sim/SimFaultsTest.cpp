// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "CSimBootLoader.h"
#include "CSimServo.h"
#include "SimBusFixture.h"
#include "SimTable.h"

using namespace std::chrono_literals;

namespace {

class SimFaultsTest : public SimBusFixture {};

}  // namespace

// A jammed output stays where it is and reads full load toward its goal; a byte set at start
// holds a value no write could set.
TEST_F(SimFaultsTest, StuckOutputAndPresetBytes) {
    SimServoConfig stuck = Servo(1);
    stuck.stuck = true;
    stuck.presets = {{ControlTable::kAlarmLed, 0x80}};
    StartBus({stuck});
    Open(1000000);
    ASSERT_EQ(Ask(1, ServoPacket::kWrite, {ControlTable::kGoalPosition, 0x58, 0x02}), Status(1, 0));  // 600
    std::this_thread::sleep_for(50ms);
    auto table = bus->Registers(1);
    ASSERT_TRUE(table);
    EXPECT_EQ(SimTable::Get16(*table, ControlTable::kPresentPosition), 512);
    EXPECT_EQ(SimTable::Get16(*table, ControlTable::kPresentLoad), 1023);
    EXPECT_EQ((*table)[ControlTable::kAlarmLed], 0x80);
}

// A broken application answers nothing, BOOT included. After a power cycle the boot loader waits
// at 9600 baud: a download request keeps it there; a healthy servo left alone answers at its rate
// again once the wait is over.
TEST_F(SimFaultsTest, BrokenApplicationAndTheBootLoaderAfterAPowerCycle) {
    SimServoConfig broken = Servo(2);
    broken.brokenApplication = true;
    StartBus({Servo(1), broken});
    Open(1000000);
    EXPECT_FALSE(Answered(2, ServoPacket::kPing, {}, false));
    EXPECT_FALSE(Answered(2, ServoPacket::kBoot, {}, false));
    EXPECT_EQ(bus->InBootLoader(2), false);

    ASSERT_TRUE(bus->PowerCycle(1));
    ASSERT_TRUE(bus->PowerCycle(2));
    EXPECT_FALSE(Answered(1, ServoPacket::kPing, {}, false));  // its boot loader listens at 9600
    Open(CSimBootLoader::kBaud);
    const uint8_t request = CSimBootLoader::kDownloadRequest;
    cmd.QueueBlock(1, &request);
    // Both boot loaders answer the request: one 'C' as the wired AND of the two.
    EXPECT_EQ(Take(1), Bytes{CSimBootLoader::kReady});
    EXPECT_EQ(bus->InBootLoader(2), true);
    EXPECT_EQ(bus->InBootLoader(1), true);

    ASSERT_TRUE(bus->PowerCycle(1));
    std::this_thread::sleep_for(CSimServo::kBootWait + 100ms);
    Open(1000000);
    EXPECT_TRUE(Answered(1, ServoPacket::kPing, {}, true));
    auto table = bus->Registers(1);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[ControlTable::kTorqueEnable], 0);  // RAM as at power-up
}
