// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RegisterTable.h"
#include "ServoReplies.h"

namespace {

using namespace ServoReplies;

// Lays out a reply body by hand: ID, LEN, error, then the parameters from index 3. LEN is stored
// as passed, not counted, so the caller keeps it at the number of parameters plus 2, such as 10
// for eight. The list must fit in Body; bytes after it stay zero.
Body BodyWith(uint8_t id, uint8_t len, uint8_t error, std::initializer_list<uint8_t> parameters) {
    Body body{};
    body[0] = id;
    body[1] = len;
    body[2] = error;
    size_t i = 3;
    for (uint8_t p : parameters) body[i++] = p;
    return body;
}

TEST(ServoRepliesTest, EachWindowHasOneReplyPerLenAndEveryWindowAgreesOnAReplysLen) {
    std::map<Reply, uint8_t> lenOf;
    for (std::span<const Route> table : kReceivers) {
        std::set<uint8_t> lens;
        for (const Route& route : table) {
            EXPECT_TRUE(lens.insert(route.len).second) << "LEN " << int(route.len) << " twice in one window";
            // emplace leaves an existing entry alone, so a reply met again in a later window is
            // compared with the LEN of its first route.
            auto [it, first] = lenOf.emplace(route.reply, route.len);
            EXPECT_EQ(it->second, route.len) << "reply " << int(route.reply);
            EXPECT_LE(route.len, CReplyAssembler::kMaxLen);
        }
    }
}

// The register table window reads the whole table beside a page: its plan covers every byte, in
// READs whose answers no page and not the search can take for their own (nor it theirs).
TEST(ServoRepliesTest, TheRegisterTablesReadsNeverHaveAWindowsAnswerSize) {
    std::set<int> taken;
    for (std::span<const Route> table : kReceivers)
        for (const Route& route : table) taken.insert(route.len);
    int next = 0;
    for (const RegisterTable::Read& read : RegisterTable::kTablePlan) {
        EXPECT_EQ(read.address, next);
        // A READ of n bytes is answered with LEN n + 2, the form in which the routes hold their
        // sizes.
        EXPECT_FALSE(taken.count(read.count + 2)) << "READ " << read.address << " " << read.count;
        EXPECT_LE(read.count + 2, CReplyAssembler::kMaxLen);
        // The next read must start exactly here, so a gap or an overlap in the plan fails the
        // address check.
        next = read.address + read.count;
    }
    EXPECT_EQ(next, RegisterTable::kEnd);
}

struct StatusCase {
    const char* name;
    uint8_t speedLow, speedHigh;
    int speed;
    bool negative;
};

// Speed and load share the sign-magnitude form: bit 10 the direction, the word otherwise as it is.
TEST(ServoRepliesTest, StatusDecodesSignMagnitudeVoltsAndErrors) {
    // 0x052C is 1324: bit 10 (1024) gives the direction and the remaining 300 the size, hence
    // -300. 0x0800 has bit 10 clear and stays 2048. Minus zero has the value 0, so the separate
    // negative flag alone keeps its direction.
    const StatusCase cases[] = {
        {"forward", 0x2C, 0x01, 300, false},
        {"backward", 0x2C, 0x05, -300, true},
        {"minus zero", 0x00, 0x04, 0, true},
        {"high bits kept forward", 0x00, 0x08, 2048, false},
        {"largest backward", 0xFF, 0x07, -1023, true},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One word serves as both speed and load. Voltage comes in tenths, so 74 reads as 7.4.
        const Status status =
            StatusOf(BodyWith(1, 10, 0x24, {0xFF, 0x03, c.speedLow, c.speedHigh, c.speedLow, c.speedHigh, 74, 41}));
        EXPECT_EQ(status.position, 1023);
        EXPECT_EQ(status.speed.value, c.speed);
        EXPECT_EQ(status.speed.negative, c.negative);
        EXPECT_EQ(status.load.value, c.speed);
        EXPECT_FLOAT_EQ(status.volts, 7.4f);
        EXPECT_EQ(status.temperature, 41);
        EXPECT_EQ(status.errors, 0x24);
    }
}

TEST(ServoRepliesTest, SettingsLeaveOutWhatNoControlCanShow) {
    // baud code 1 (1000000), delay 250, both angle limits 0, return level 2
    Settings known = SettingsOf(BodyWith(1, 15, 0, {1, 250, 0, 0, 0, 0, 80, 60, 140, 255, 3, 37, 2}));
    ASSERT_TRUE(known.baud.has_value());
    EXPECT_EQ(*known.baud, 1000000);
    EXPECT_EQ(known.returnDelay, 250);
    EXPECT_TRUE(known.motorMode);
    EXPECT_EQ(known.returnLevel, std::optional<uint8_t>(2));

    // Baud code 200 and return level 3 have no matching choice and come back empty. The second
    // angle limit is 0x03FF, 1023, so this is not motor mode.
    Settings odd = SettingsOf(BodyWith(1, 15, 0, {200, 0, 0, 0, 0xFF, 0x03, 80, 60, 140, 255, 3, 37, 3}));
    EXPECT_FALSE(odd.baud.has_value());
    EXPECT_FALSE(odd.motorMode);
    EXPECT_FALSE(odd.returnLevel.has_value());
}

TEST(ServoRepliesTest, ComplianceComesInTheToolPanelsRowOrder) {
    // registers 26..29 as they come in the reply
    const auto rows = Compliance(BodyWith(1, 6, 0, {11, 12, 13, 14}));
    // The rows take registers 28, 29, 27 and 26 in turn.
    EXPECT_EQ(rows, (std::array<uint8_t, 4>{13, 14, 12, 11}));
}

}  // namespace
