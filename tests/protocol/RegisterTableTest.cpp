// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "RegisterTable.h"

using namespace RegisterTable;

// Every register of the control table with its address, width, memory, access and range.
TEST(RegisterTableTest, RowsOfTheControlTable) {
    // One expected register, held apart from kRegisters so that a change to the real table has to
    // be made here as well. The range is inclusive at both ends: 253 is still a valid id.
    struct Row {
        const char* name;
        int address;
        int size;
        Memory memory;
        Access access;
        int min, max;
    };
    // Rows must stand in the same order as kRegisters, by rising address, because the loop pairs
    // the two tables by index.
    const Row rows[] = {
        {"model_number", 0, 2, Memory::Eeprom, Access::ReadOnly, 0, 0xFFFF},
        {"firmware_version", 2, 1, Memory::Eeprom, Access::ReadOnly, 0, 255},
        {"id", 3, 1, Memory::Eeprom, Access::ReadWrite, 0, 253},
        {"baud_rate", 4, 1, Memory::Eeprom, Access::ReadWrite, 1, 103},
        {"return_delay_time", 5, 1, Memory::Eeprom, Access::ReadWrite, 0, 255},
        {"cw_angle_limit", 6, 2, Memory::Eeprom, Access::ReadWrite, 0, 1023},
        {"ccw_angle_limit", 8, 2, Memory::Eeprom, Access::ReadWrite, 0, 1023},
        {"temperature_limit", 11, 1, Memory::Eeprom, Access::ReadWrite, 0, 150},
        {"low_voltage_limit", 12, 1, Memory::Eeprom, Access::ReadWrite, 0, 255},
        {"high_voltage_limit", 13, 1, Memory::Eeprom, Access::ReadWrite, 0, 255},
        {"max_torque", 14, 2, Memory::Eeprom, Access::ReadWrite, 0, 1023},
        {"status_return_level", 16, 1, Memory::Eeprom, Access::ReadWrite, 0, 2},
        {"alarm_led", 17, 1, Memory::Eeprom, Access::ReadWrite, 0, 127},
        {"alarm_shutdown", 18, 1, Memory::Eeprom, Access::ReadWrite, 0, 127},
        {"torque_enable", 24, 1, Memory::Ram, Access::ReadWrite, 0, 1},
        {"led", 25, 1, Memory::Ram, Access::ReadWrite, 0, 1},
        {"ccw_compliance_margin", 26, 1, Memory::Ram, Access::ReadWrite, 0, 255},
        {"cw_compliance_margin", 27, 1, Memory::Ram, Access::ReadWrite, 0, 255},
        {"cw_compliance_slope", 28, 1, Memory::Ram, Access::ReadWrite, 0, 255},
        {"ccw_compliance_slope", 29, 1, Memory::Ram, Access::ReadWrite, 0, 255},
        {"goal_position", 30, 2, Memory::Ram, Access::ReadWrite, 0, 1023},
        {"moving_speed", 32, 2, Memory::Ram, Access::ReadWrite, 0, 2047},
        {"acceleration", 34, 1, Memory::Ram, Access::ReadWrite, 0, 255},
        {"deceleration", 35, 1, Memory::Ram, Access::ReadWrite, 0, 255},
        {"present_position", 36, 2, Memory::Ram, Access::ReadOnly, 0, 1023},
        {"present_speed", 38, 2, Memory::Ram, Access::ReadOnly, 0, 0xFFFF},
        {"present_load", 40, 2, Memory::Ram, Access::ReadOnly, 0, 0xFFFF},
        {"present_voltage", 42, 1, Memory::Ram, Access::ReadOnly, 0, 255},
        {"present_temperature", 43, 1, Memory::Ram, Access::ReadOnly, 0, 255},
    };
    // Stops the test when the counts differ: the loop indexes kRegisters with the row number and
    // must not run past its end.
    ASSERT_EQ(std::size(rows), kRegisters.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const Register* reg = ByName(row.name);
        ASSERT_NE(reg, nullptr);
        // Pointers are compared, not contents, so ByName has to return the table's own element and
        // never a copy.
        EXPECT_EQ(reg, &kRegisters[i]);  // the rows go by address
        EXPECT_EQ(ByAddress(row.address), reg);
        // The last byte of a register must lead back to it. For goal_position that is 30 + 2 - 1 =
        // 31; for a one-byte register it is the address itself, so both lookups are asked about
        // the same byte.
        EXPECT_EQ(Covering(row.address + row.size - 1), reg);
        EXPECT_EQ(reg->address, row.address);
        EXPECT_EQ(reg->size, row.size);
        EXPECT_EQ(reg->memory, row.memory);
        EXPECT_EQ(reg->access, row.access);
        EXPECT_EQ(reg->min, row.min);
        EXPECT_EQ(reg->max, row.max);
    }
    // One past the last byte in use: present_temperature sits at 43 and is one byte wide.
    EXPECT_EQ(kEnd, 44);
}

// Names match exactly, with case and underscore. ByAddress finds a register only by its first
// byte, while Covering also accepts the second byte of a two-byte one; both answer null where no
// register lies.
TEST(RegisterTableTest, LookupMissesGapsHighBytesAndUnknownNames) {
    EXPECT_EQ(ByName("goal position"), nullptr);
    EXPECT_EQ(ByName("Goal_Position"), nullptr);
    EXPECT_EQ(ByName(""), nullptr);
    // 10 lies between ccw_angle_limit (8 and 9) and temperature_limit (11), 19 to 23 between
    // alarm_shutdown and torque_enable, and the last three are at or beyond kEnd.
    for (int address : {10, 19, 20, 21, 22, 23, 44, 46, 255}) {
        EXPECT_EQ(ByAddress(address), nullptr) << address;
        EXPECT_EQ(Covering(address), nullptr) << address;
    }
    EXPECT_EQ(ByAddress(1), nullptr);   // the model code is the high byte of model_number
    EXPECT_EQ(Covering(1), ByName("model_number"));
    EXPECT_EQ(ByAddress(31), nullptr);
    EXPECT_EQ(Covering(31), ByName("goal_position"));
}

// Enters every byte of every register in one set; insert reports false for an address already
// taken. model_number takes 0 and 1, so a firmware_version moved to 1 would be reported with its
// name and address.
TEST(RegisterTableTest, NoRowsOverlap) {
    std::set<int> taken;
    for (const Register& reg : kRegisters)
        for (int a = reg.address; a < reg.address + reg.size; ++a)
            EXPECT_TRUE(taken.insert(a).second) << reg.name << " at " << a;
}

// The byte pointer starts at the register's own first byte, not at address 0 of the table:
// moving_speed has address 32 but is read from bytes[0] and bytes[1], as 0x2C + 0x05 * 256 =
// 0x052C.
TEST(RegisterTableTest, ValueOfReadsLowByteFirst) {
    const uint8_t bytes[] = {0x2C, 0x05};
    EXPECT_EQ(ValueOf(*ByName("moving_speed"), bytes), 0x052C);
    // A one-byte register takes the first byte only. The value is not held to the register's
    // range: led allows 0..1 and still reads back 0x2C.
    EXPECT_EQ(ValueOf(*ByName("led"), bytes), 0x2C);
}

// Values a write may set, and the one-line reason for those it may not.
TEST(RegisterTableTest, Refusals) {
    struct Case {
        const char* name;
        int value;
        const char* refusal;  // empty: allowed
    };
    // Most cases sit on or just past a limit, such as 0x7FF (2047) and 0x800 (2048) for
    // moving_speed. baud_rate shows the order of the checks: 0 is neither in range nor a code and
    // gets the range message, while 9 lies within 1..103 and is refused for not being a code. The
    // read-only rows use values inside their range, so access alone is what refuses them.
    const Case cases[] = {
        {"id", 253, ""},
        {"id", 254, "id: 254 is out of range 0..253"},
        {"id", -1, "id: -1 is out of range 0..253"},
        {"max_torque", 1023, ""},
        {"max_torque", 2000, "max_torque: 2000 is out of range 0..1023"},
        {"baud_rate", 1, ""},
        {"baud_rate", 103, ""},
        {"baud_rate", 9, "baud_rate: 9 is not a baud code (1, 3, 7, 16, 34, 103)"},
        {"baud_rate", 0, "baud_rate: 0 is out of range 1..103"},
        {"status_return_level", 3, "status_return_level: 3 is out of range 0..2"},
        {"torque_enable", 1, ""},
        {"torque_enable", 2, "torque_enable: 2 is out of range 0..1"},
        {"moving_speed", 0x7FF, ""},
        {"moving_speed", 0x800, "moving_speed: 2048 is out of range 0..2047"},
        {"alarm_led", 128, "alarm_led: 128 is out of range 0..127"},
        {"present_position", 5, "present_position is read-only"},
        {"model_number", 0, "model_number is read-only"},
        {"firmware_version", 1, "firmware_version is read-only"},
    };
    for (const Case& c : cases) {
        // Names repeat in the table, so the trace carries the value too.
        SCOPED_TRACE(testing::Message() << c.name << "=" << c.value);
        const Register* reg = ByName(c.name);
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(Refusal(*reg, c.value), c.refusal);
        // Writable and Refusal must agree: a value is writable exactly when there is no reason
        // against it.
        EXPECT_EQ(Writable(*reg, c.value), std::string(c.refusal).empty());
    }
}

// The decoded texts, as the pages show them.
TEST(RegisterTableTest, Texts) {
    struct Case {
        const char* name;
        int value;
        const char* text;
    };
    // Text also has to cope with values a write would refuse, since a servo may report them: baud
    // code 9 gets a remark and status level 5 falls back to the plain number. The model code is
    // the high byte, so 0x0100 is code 1. The delay counts in steps of 2 us (250 gives 500 us) and
    // voltages in tenths (118 gives 11.8 V). A set sign bit shows even on zero, hence "-0" for
    // 0x0400. Error names run from the highest bit down: 0x24 is bits 5 and 2, Overload before
    // Overheating.
    const Case cases[] = {
        {"model_number", 0x0100, "Talvin (code 1)"},
        {"model_number", 0xFE00, "Talvin_QX1 (code 254)"},
        {"model_number", 0x0700, "unknown model (code 7)"},
        {"firmware_version", 23, "2.3"},
        {"firmware_version", 123, "2.3"},
        {"id", 7, "7"},
        {"baud_rate", 1, "1000000 baud"},
        {"baud_rate", 103, "19200 baud"},
        {"baud_rate", 9, "code 9 (no line speed)"},
        {"return_delay_time", 250, "500 us"},
        {"low_voltage_limit", 60, "6.0 V"},
        {"present_voltage", 118, "11.8 V"},
        {"temperature_limit", 80, "80 deg"},
        {"present_temperature", 41, "41 deg"},
        {"present_speed", 0x0405, "-5"},
        {"present_speed", 0x0005, "5"},
        {"present_speed", 0x0400, "-0"},
        {"present_load", 0x07FF, "-1023"},
        {"moving_speed", 0x052C, "-300"},
        {"alarm_led", 0, "none"},
        {"alarm_led", 0x24, "Overload, Overheating"},
        {"alarm_shutdown", 0x7F,
         "Instruction error, Overload, Checksum error, Instruction out of range, Overheating, "
         "Angle out of range, Input voltage out of range"},
        {"status_return_level", 0, "0-No return"},
        {"status_return_level", 2, "2-All return"},
        {"status_return_level", 5, "5"},
        {"torque_enable", 0, "off"},
        {"led", 1, "on"},
        {"goal_position", 512, "512"},
        {"acceleration", 20, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "=" << c.value);
        const Register* reg = ByName(c.name);
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(Text(*reg, c.value), c.text);
    }
}
