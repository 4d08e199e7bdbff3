// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "ControlTable.h"
#include "MonitorTestSupport.h"
#include "PacketDecoder.h"
#include "ServoPacket.h"
#include "UserText.h"

using namespace MonitorTestSupport;

namespace {

// Feeds recorded chunks through a whole CPacketMonitor and compares the text of the rows it hands
// out, so cutting, pairing replies with requests and decoding are tested together. Decoded gets
// its rows from the Rows helper, which makes a new monitor for each call; a request left open in
// one case therefore cannot pair with a reply in the next. The error words are also checked by a
// direct call, and the last test decodes the same chunks under both language settings.
struct Case {
    // Shown by the trace when a case fails.
    const char* name;
    // In time order: the closing poll is set one second after the last chunk, and latencies come
    // from the differences between these times.
    std::vector<BusChunk> chunks;
    // One text for each row, in the order the monitor hands them out.
    std::vector<std::string> decoded;
};

// Reduces the rows to their texts. As the poll comes a second after the last chunk, bytes still
// waiting for the rest of a packet come out too, such as the four that read "packet cut short, 4
// bytes".
std::vector<std::string> Decoded(const std::vector<BusChunk>& chunks) {
    std::vector<std::string> texts;
    for (const MonitorRow& row : Rows(chunks)) texts.push_back(row.decoded);
    return texts;
}

}  // namespace

// The protocol's own examples, both ways, with the registers and values a technician reads on the
// pages.
TEST(PacketDecoderTest, RequestsAndRepliesReadAsThePagesShowThem) {
    using namespace ServoPacket;
    // In the status poll, speed 05 04 is 0x0405: bit 10 gives the sign and the rest is 5, hence
    // -5; load 0x0400 is sign alone, hence -0; 74 is 7.4 V. On the one-wire line the latency runs
    // from the request at 0, not from its echo at 0.1, so it is 0.300 ms. In the quiet-line case
    // the voltage error bit equals the PING instruction, 1, so the answer has the very bytes of
    // the PING; the READ before it, answered without an echo, is what lets it read as a reply.
    const Case cases[] = {
        {"ping and its reply", {Chunk(kOut, 0, {0xFF, 0xFF, 0x01, 0x02, 0x01, 0xFB}),
                                Chunk(kIn, 0.25, {0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC})},
         {"PING ID 1; checksum OK", "reply ID 1 to PING; no error; checksum OK; 0.250 ms"}},
        {"broadcast ping", {Chunk(kOut, 0, {0xFF, 0xFF, 0xFE, 0x02, 0x01, 0xFE})},
         {"PING ID 254 (broadcast); checksum OK"}},
        {"read of the settings", {Chunk(kOut, 0, {0xFF, 0xFF, 0x01, 0x04, 0x02, 0x04, 0x0D, 0xE7})},
         {"READ ID 1: 13 bytes from baud_rate; checksum OK"}},
        {"write of torque enable", {Chunk(kOut, 0, {0xFF, 0xFF, 0x01, 0x04, 0x03, 0x18, 0x01, 0xDE})},
         {"WRITE ID 1: torque_enable=on; checksum OK"}},
        {"boot, reset, action",
         {Chunk(kOut, 0, {0xFF, 0xFF, 0x01, 0x02, 0x07, 0xF5}), Chunk(kOut, 10, {0xFF, 0xFF, 0x01, 0x02, 0x06, 0xF6}),
          Chunk(kOut, 20, {0xFF, 0xFF, 0xFE, 0x02, 0x05, 0xFA})},
         {"BOOT ID 1; checksum OK", "RESET ID 1; checksum OK", "ACTION ID 254 (broadcast); checksum OK"}},
        {"goal and a backward speed", {Chunk(kOut, 0, Build(1, kWrite, {30, 0x00, 0x02, 0x2C, 0x05}))},
         {"WRITE ID 1: goal_position=512, moving_speed=-300; checksum OK"}},
        {"a register's high byte alone", {Chunk(kOut, 0, Build(1, kWrite, {31, 0x02}))},
         {"WRITE ID 1: goal_position (high byte)=2; checksum OK"}},
        {"swing goal", {Chunk(kOut, 0, Build(kBroadcastId, kRegWrite, {30, 0x00, 0x02, 0x64, 0x00}))},
         {"REG WRITE ID 254 (broadcast): goal_position=512, moving_speed=100; checksum OK"}},
        {"sync write to two servos",
         {Chunk(kOut, 0, {0xFF, 0xFF, 0xFE, 0x0E, 0x83, 0x1E, 0x04, 0x01, 0x00, 0x02, 0x64, 0x00, 0x02, 0x00,
                          0x02, 0x64, 0x00, 0x7F})},
         {"SYNC WRITE ID 254 (broadcast): ID 1 goal_position=512, moving_speed=100; "
          "ID 2 goal_position=512, moving_speed=100; checksum OK"}},
        {"the Control page's status poll",
         {Chunk(kOut, 0, Build(1, kRead, {36, 8})),
          Chunk(kIn, 1, Build(1, ControlTable::kErrOverheating | ControlTable::kErrOverload,
                              {0x00, 0x02, 0x05, 0x04, 0x00, 0x04, 74, 41}))},
         {"READ ID 1: 8 bytes from present_position; checksum OK",
          "reply ID 1 to READ: present_position=512, present_speed=-5, present_load=-0, "
          "present_voltage=7.4 V, present_temperature=41 deg; overload, overheating; checksum OK; 1.000 ms"}},
        {"the baud code read back",
         {Chunk(kOut, 0, Build(3, kRead, {4, 1})), Chunk(kIn, 0.5, Build(3, 0, {16}))},
         {"READ ID 3: 1 byte from baud_rate; checksum OK",
          "reply ID 3 to READ: baud_rate=115200 baud; no error; checksum OK; 0.500 ms"}},
        {"a reply nobody asked for", {Chunk(kIn, 0, Build(5, 0, {0x12}))},
         {"reply ID 5, parameters 12; no error; checksum OK"}},
        {"a bad checksum", {Chunk(kIn, 0, {0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFD})},
         {"reply ID 1; no error; checksum BAD (expected FC)"}},
        {"an unknown instruction", {Chunk(kOut, 0, Build(1, 0x09, {0xAA}))},
         {"instruction 0x09 ID 1, parameters AA; checksum OK"}},
        {"a one-wire line hears the request first",
         {Chunk(kOut, 0, Build(1, kPing, {})), Chunk(kIn, 0.1, Build(1, kPing, {})),
          Chunk(kIn, 0.3, Build(1, 0, {}))},
         {"PING ID 1; checksum OK", "echo of PING ID 1; checksum OK",
          "reply ID 1 to PING; no error; checksum OK; 0.300 ms"}},
        {"on a quiet line a PING's answer may read like the PING",
         {Chunk(kOut, 0, Build(1, kRead, {24, 1})), Chunk(kIn, 0.2, Build(1, 0, {1})),
          Chunk(kOut, 10, Build(1, kPing, {})), Chunk(kIn, 10.2, Build(1, ControlTable::kErrVoltage, {}))},
         {"READ ID 1: 1 byte from torque_enable; checksum OK",
          "reply ID 1 to READ: torque_enable=on; no error; checksum OK; 0.200 ms", "PING ID 1; checksum OK",
          "reply ID 1 to PING; input voltage out of range; checksum OK; 0.200 ms"}},
        {"upload", {Chunk(kOut, 0, {'d'}), Chunk(kIn, 20, {'C'}), Chunk(kIn, 40, {0x06}), Chunk(kOut, 60, {0x04})},
         {"d (download request)", "C (ready for the upload)", "ACK", "EOT"}},
        {"boot loader text and noise", {Chunk(kIn, 0, {'B', 'o', 'o', 't', '\r', '\n'}), Chunk(kIn, 50, {0x00, 0x80}),
                                        Chunk(kIn, 100, {0xFF, 0xFF, 0x01, 0x04})},
         {"text \"Boot\\r\\n\"", "noise, 2 bytes", "packet cut short, 4 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares whole lists, so a missing or extra row fails as well as a wrong text.
        EXPECT_EQ(Decoded(c.chunks), c.decoded);
    }
}

// Calls the decoder directly to cover bits that the packets above do not set.
TEST(PacketDecoderTest, ErrorBitsAreWordsFromTheControlTable) {
    EXPECT_EQ(PacketDecoder::ErrorWords(0), "no error");
    // All seven low bits at once, which fixes the order of the words as well as their wording.
    EXPECT_EQ(PacketDecoder::ErrorWords(0x7F),
              "instruction error, overload, checksum error, instruction out of range, overheating, "
              "angle out of range, input voltage out of range");
    // Bit 7 has no word and is given by its number, after the named bits although it is the
    // highest.
    EXPECT_EQ(PacketDecoder::ErrorWords(0x81), "input voltage out of range, bit 7");
}

// In the GUI's Chinese, the rows read in Chinese around the protocol's own names (instructions,
// registers, bytes); the formats keep every value in its place. English comes back with it.
TEST(PacketDecoderTest, RowsReadInTheGuisLanguage) {
    using namespace ServoPacket;
    // The reply's status byte 0x24 sets two error bits, overload and overheating, so the separator
    // between words is tested too. The last packet is spoilt: 02 + 02 + 01 is 05, whose inverse is
    // FA, but it carries FB.
    const std::vector<BusChunk> chunks{Chunk(kOut, 0, {0xFF, 0xFF, 0x01, 0x04, 0x02, 0x24, 0x08, 0xCC}),
                                       Chunk(kIn, 0.5, {0xFF, 0xFF, 0x01, 0x02, 0x24, 0xD8}),
                                       Chunk(kOut, 1, {0xFF, 0xFF, 0x02, 0x02, 0x01, 0xFB})};
    // The texts are made while the rows are decoded, so the setting has to be in force around the
    // call to Decoded, not at the comparison.
    UserText::SetChinese(true);
    const std::vector<std::string> chinese = Decoded(chunks);
    // Set back before anything is compared: the setting outlasts this test, and later tests in the
    // same process expect English.
    UserText::SetChinese(false);
    EXPECT_EQ(chinese, (std::vector<std::string>{"READ ID 1：从 present_position 起 8 字节；校验和正确",
                                                 "应答 ID 1（READ）；过载、过热；校验和正确；0.500 毫秒",
                                                 "PING ID 2；校验和错误（应为 FA）"}));
    // Decodes the same chunks again, showing that the setting alone decides the language.
    EXPECT_EQ(Decoded(chunks).front(), "READ ID 1: 8 bytes from present_position; checksum OK");
}
