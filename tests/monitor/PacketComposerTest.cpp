// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "PacketComposer.h"
#include "ServoPacket.h"

namespace {

// Holds PacketComposer::Compose to exact results for word lists it must accept and word lists it
// must refuse. An accepted list is composed once, and that one result is checked as hexadecimal
// bytes, as decoded text and for whether it carries a confirm text. A refused list must give no
// packet, and the reason left in the string passed by pointer must start as expected. Both tests
// walk a table, so a new case is a new row.
struct Case {
    std::vector<std::string> words;
    // As ServoPacket::Hex prints it, checksum last: for 01 02 01 the sum is 04, and its inverse FB
    // ends the packet.
    const char* hex;      // the whole packet
    const char* text;     // decoded
    // Whether a confirm text must come with the packet; its wording is not compared.
    bool confirm;
};

}  // namespace

// Byte for byte, an instruction by name and its parameters by register or in hexadecimal.
TEST(PacketComposerTest, ComposesEachInstructionByteForByte) {
    // Two-byte values go low byte first, so 512 is 00 02. A speed of -300 is 300 (0x12C) with bit
    // 10 set, 0x52C, sent as 2C 05. Registers of a READ may be named in either order: the span
    // runs from the lowest address, 0x24, through the temperature byte, 8 bytes in all. Bare
    // digits are hexadecimal, so "10" addresses 0x10.
    const Case cases[] = {
        {{"1", "PING"}, "FF FF 01 02 01 FB", "PING ID 1; checksum OK", false},
        {{"1", "read", "present_position"}, "FF FF 01 04 02 24 02 D2", "READ ID 1: 2 bytes from present_position; checksum OK", false},
        {{"1", "READ", "present_temperature", "present_position"}, "FF FF 01 04 02 24 08 CC",
         "READ ID 1: 8 bytes from present_position; checksum OK", false},
        {{"3", "WRITE", "goal_position=512", "moving_speed=-300"}, "FF FF 03 07 03 1E 00 02 2C 05 A1",
         "WRITE ID 3: goal_position=512, moving_speed=-300; checksum OK", false},
        {{"3", "reg_write", "goal_position=0x200"}, "FF FF 03 05 04 1E 00 02 D3",
         "REG WRITE ID 3: goal_position=512; checksum OK", false},
        {{"254", "ACTION"}, "FF FF FE 02 05 FA", "ACTION ID 254 (broadcast); checksum OK", false},
        {{"254", "sync-write", "goal_position", "1:512", "2:100"}, "FF FF FE 0A 83 1E 02 01 00 02 02 64 00 EB",
         "SYNC WRITE ID 254 (broadcast): ID 1 goal_position=512; ID 2 goal_position=100; checksum OK", false},
        {{"1", "WRITE", "baud_rate=57600"}, "FF FF 01 04 03 04 22 D1", "WRITE ID 1: baud_rate=57600 baud; checksum OK", true},
        {{"1", "WRITE", "10", "01"}, "FF FF 01 04 03 10 01 E6", "WRITE ID 1: status_return_level=1-Read return; checksum OK",
         true},
        {{"1", "WRITE", "0x03", "07"}, "FF FF 01 04 03 03 07 ED", "WRITE ID 1: id=7; checksum OK", true},
        {{"1", "write", "cw_angle_limit=0", "ccw_angle_limit=1023"}, "FF FF 01 07 03 06 00 00 FF 03 EC",
         "WRITE ID 1: cw_angle_limit=0, ccw_angle_limit=1023; checksum OK", false},
        {{"1", "RESET"}, "FF FF 01 02 06 F6", "RESET ID 1; checksum OK", true},
        {{"1", "BOOT"}, "FF FF 01 02 07 F5", "BOOT ID 1; checksum OK", false},
        {{"1", "0x09", "AB"}, "FF FF 01 03 09 AB 47", "instruction 0x09 ID 1, parameters AB; checksum OK", false},
        {{"0", "PING", "0102"}, "FF FF 00 04 01 01 02 F7", "PING ID 0, parameters 01 02; checksum OK", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::string why;
        auto composed = PacketComposer::Compose(c.words, &why);
        // Ends the test on a refusal, since the checks below dereference the result.
        ASSERT_TRUE(composed) << why;
        EXPECT_EQ(ServoPacket::Hex(composed->bytes), c.hex);
        EXPECT_EQ(composed->text, c.text);
        EXPECT_EQ(!composed->confirm.empty(), c.confirm) << composed->confirm;
    }
}

// What is refused, with the reason; nothing is built.
TEST(PacketComposerTest, RefusesWithTheReason) {
    struct Refused {
        std::vector<std::string> words;
        // Only the start of the reason, so a row may stop before the part that lists details.
        const char* why;
    };
    // The numeric rows sit outside their limits: ID 255 is one past the broadcast ID, and 508
    // digits make 254 bytes, one more than fits, because the length byte counts the parameters
    // plus 2 and 253 already brings it to 255.
    const Refused cases[] = {
        {{"255", "PING"}, "not a servo ID (0..253, 254 for all): 255"},
        {{"1", "JUMP"}, "no instruction named JUMP"},
        {{"1", "WRITE", "goal_position"}, "goal_position: a WRITE gives each register a value (NAME=VALUE)"},
        {{"1", "WRITE", "goal_position=1", "acceleration=3"},
         "acceleration does not follow goal_position: one WRITE writes registers that follow each other"},
        {{"1", "WRITE", "max_torque=2000"}, "max_torque: 2000 is out of range 0..1023"},
        {{"1", "WRITE", "present_load=3"}, "present_load is read-only"},
        {{"1", "READ", "led=1"}, "led: a READ names registers without values"},
        {{"1", "READ", "led", "19"}, "give the parameters by register names or as hexadecimal bytes, not both"},
        {{"1", "PING", "led"}, "PING takes no register names, only hexadecimal bytes"},
        {{"1", "WRITE", "19", "1"}, "1: hexadecimal bytes come in pairs of digits"},
        {{"1", "WRITE", "speed=3"}, "no register named speed"},
        {{"1", "WRITE", "zz"}, "zz: neither a register"},
        {{"254", "SYNC_WRITE", "1:5"}, "a SYNC_WRITE names its register first"},
        {{"1", "WRITE", std::string(508, 'A')}, "254 parameters: a packet holds at most 253"},
    };
    for (const Refused& c : cases) {
        // Cut to 80 characters, or the 508-digit row would flood the failure message.
        SCOPED_TRACE(testing::PrintToString(c.words).substr(0, 80));
        // Fresh for each row, so a reason left by the row before cannot pass for this one.
        std::string why;
        EXPECT_FALSE(PacketComposer::Compose(c.words, &why));
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
}
