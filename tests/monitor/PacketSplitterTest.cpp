// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "CPacketSplitter.h"
#include "MonitorTestSupport.h"
#include "PacketDecoder.h"
#include "ServoPacket.h"

using namespace MonitorTestSupport;

namespace {

// A row as "kind:intact:hex".
std::string Describe(const BusRow& row) {
    // Indexed by the numeric value of the row's kind, so the order must follow BusRow::Kind, and a
    // kind added there needs a name here.
    static const char* const kKinds[] = {"packet", "xmodem", "control", "noise"};
    return std::string(kKinds[static_cast<int>(row.kind)]) + (row.intact ? ":ok:" : ":bad:") +
           ServoPacket::Hex(row.bytes);
}

// Runs all chunks, whatever their direction, through one splitter and describes the rows. The list
// must not be empty, because the closing time is taken from its last chunk.
std::vector<std::string> Split(const std::vector<BusChunk>& chunks, double quietMs = 1000) {
    CPacketSplitter splitter;
    std::vector<BusRow> rows;
    for (const BusChunk& chunk : chunks) splitter.Feed(chunk, rows);
    // Lets the line go quiet for quietMs, so that a row still waiting for bytes is given out;
    // without this, a lone FF FF 01 04 00 would never show.
    splitter.Expire(chunks.back().when + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(quietMs)),
                    rows);
    std::vector<std::string> described;
    for (const BusRow& row : rows) described.push_back(Describe(row));
    return described;
}

struct Case {
    const char* name;
    std::vector<BusChunk> chunks;
    // In the form Describe gives; noise is marked bad in these tables, a lone control byte ok.
    std::vector<std::string> rows;
};

}  // namespace

TEST(PacketSplitterTest, CutsEachDirectionsBytesIntoRows) {
    const Bytes ping = ServoPacket::Build(1, ServoPacket::kPing, {});
    // Instruction 0 makes a reply without errors, since a reply carries its error byte where a
    // request has its instruction.
    const Bytes answer = ServoPacket::Build(1, 0, {});
    const Bytes read = ServoPacket::Build(1, ServoPacket::kRead, {4, 13});
    const Bytes block1 = XmodemBlock(1);
    // Where a cut falls depends on more than time. A 'd' and a block written 2 ms later are two
    // rows, yet "Bo" and "ot\n" read 1 ms apart are one, and 'C' and 'd' in one read are text
    // rather than two control bytes. After 12 34 FF the next packet brings two more FF; the last
    // two of the three are its header, and the first stays with the noise.
    const Case cases[] = {
        {"a request", {Chunk(kOut, 0, ping)}, {"packet:ok:FF FF 01 02 01 FB"}},
        {"a reply", {Chunk(kIn, 0, answer)}, {"packet:ok:FF FF 01 02 00 FC"}},
        {"two packets in one read", {Chunk(kIn, 0, Join({answer, answer}))},
         {"packet:ok:FF FF 01 02 00 FC", "packet:ok:FF FF 01 02 00 FC"}},
        {"a bad checksum", {Chunk(kIn, 0, {0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFD})},
         {"packet:bad:FF FF 01 02 00 FD"}},
        {"split across reads",
         {Chunk(kOut, 0, {0xFF}), Chunk(kOut, 0.1, {0xFF, 0x01, 0x04}), Chunk(kOut, 0.2, {0x02, 0x04, 0x0D, 0xE7})},
         {"packet:ok:" + ServoPacket::Hex(read)}},
        {"noise between packets", {Chunk(kIn, 0, Join({answer, {0x12, 0x34, 0xFF}, answer}))},
         {"packet:ok:FF FF 01 02 00 FC", "noise:bad:12 34 FF", "packet:ok:FF FF 01 02 00 FC"}},
        {"a stray SOH is noise, the packet behind it whole", {Chunk(kIn, 0, Join({{0x01}, answer}))},
         {"noise:bad:01", "packet:ok:FF FF 01 02 00 FC"}},
        {"a third FF is noise, the packet behind it whole", {Chunk(kIn, 0, Join({{0xFF}, answer}))},
         {"noise:bad:FF", "packet:ok:FF FF 01 02 00 FC"}},
        {"a run of FF is cut into noise rows, the packet behind it whole",
         {Chunk(kIn, 0, Join({Bytes(CPacketSplitter::kMaxNoise + 1, 0xFF), answer}))},
         {"noise:bad:" + ServoPacket::Hex(Bytes(CPacketSplitter::kMaxNoise, 0xFF)), "noise:bad:FF",
          "packet:ok:FF FF 01 02 00 FC"}},
        {"a gap ends a partial packet", {Chunk(kIn, 0, {0xFF, 0xFF, 0x01}), Chunk(kIn, 50, answer)},
         {"noise:bad:FF FF 01", "packet:ok:FF FF 01 02 00 FC"}},
        {"a partial packet the line leaves", {Chunk(kIn, 0, {0xFF, 0xFF, 0x01, 0x04, 0x00})},
         {"noise:bad:FF FF 01 04 00"}},
        {"a boot loader's text line by line", {Chunk(kIn, 0, {'O', 'K', '\r', '\n', 'b', 'y', 'e'})},
         {"noise:bad:4F 4B 0D 0A", "noise:bad:62 79 65"}},
        {"an XMODEM block, split", {Chunk(kOut, 0, Bytes(block1.begin(), block1.begin() + 40)),
                                    Chunk(kOut, 1, Bytes(block1.begin() + 40, block1.end()))},
         {"xmodem:ok:" + ServoPacket::Hex(block1)}},
        {"an XMODEM block with a bad CRC", {Chunk(kOut, 0, XmodemBlock(2, false))},
         {"xmodem:bad:" + ServoPacket::Hex(XmodemBlock(2, false))}},
        {"control bytes alone", {Chunk(kOut, 0, {'d'}), Chunk(kIn, 30, {'C'}), Chunk(kIn, 60, {0x06}),
                                  Chunk(kOut, 90, {0x04})},
         {"control:ok:64", "control:ok:43", "control:ok:06", "control:ok:04"}},
        {"control bytes close behind the next write or answer",
         {Chunk(kOut, 0, {'d'}), Chunk(kOut, 2, block1), Chunk(kIn, 3, {0x15}), Chunk(kIn, 5, {0x06})},
         {"control:ok:64", "xmodem:ok:" + ServoPacket::Hex(block1), "control:ok:15", "control:ok:06"}},
        {"text read in pieces is one row", {Chunk(kIn, 0, {'B', 'o'}), Chunk(kIn, 1, {'o', 't', '\n'})},
         {"noise:bad:42 6F 6F 74 0A"}},
        {"a control byte inside text is text", {Chunk(kIn, 0, {'C', 'd'})}, {"noise:bad:43 64"}},
        {"bytes lost in the ring end a partial row", {Chunk(kIn, 0, {0xFF, 0xFF, 0x01, 0x02}), [&] {
             // Only 0.1 ms later, so no gap ends the partial row; the loss flag must. Its length
             // byte, 02, still calls for two bytes, and without the flag the next packet's FF FF
             // would be taken for them.
             BusChunk after = Chunk(kIn, 0.1, answer);
             after.afterLoss = true;
             return after;
         }()},
         {"noise:bad:FF FF 01 02", "packet:ok:FF FF 01 02 00 FC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The monitor gives each direction a splitter; a mixed case here is kept apart by gaps.
        EXPECT_EQ(Split(c.chunks), c.rows);
    }
}

// A line held at FF (a servo stuck transmitting, a floating receive line) never gives a packet:
// its rows stay short however long it lasts, as every other kind of noise does.
TEST(PacketSplitterTest, AnEndlessRunOfFfGivesShortRows) {
    CPacketSplitter splitter;
    std::vector<BusRow> rows;
    size_t fed = 0;
    // The chunks lie 0.01 ms apart, about 1 ms in all, far below the shortest gap, so the rows can
    // only be cut by their length.
    for (int chunk = 0; chunk < 100; ++chunk) {
        splitter.Feed(Chunk(kIn, chunk * 0.01, Bytes(1000, 0xFF)), rows);
        fed += 1000;
    }
    // Gives out the bytes still held at once, without waiting for a gap.
    splitter.Flush(rows);
    size_t got = 0;
    for (const BusRow& row : rows) {
        EXPECT_LE(row.bytes.size(), CPacketSplitter::kMaxNoise);
        EXPECT_EQ(row.kind, BusRow::Kind::kNoise);
        got += row.bytes.size();
    }
    // All 100000 bytes come back: cutting the run neither loses nor repeats one.
    EXPECT_EQ(got, fed);
}

// A partial row waits for the gap, which depends on the line rate: 20 byte-times at 9600 baud are
// longer than the 10 ms floor.
TEST(PacketSplitterTest, APartialRowEndsOnlyAfterTheGapOfItsRate) {
    // Twenty byte-times of ten bits are 0.2 ms at this rate, so the floor applies.
    EXPECT_EQ(CPacketSplitter::Gap(1000000), CPacketSplitter::kMinGap);
    // 200 bits at 9600 baud take 20.833 ms, cut to whole microseconds.
    EXPECT_EQ(CPacketSplitter::Gap(9600), std::chrono::microseconds(20833));

    CPacketSplitter splitter;
    std::vector<BusRow> rows;
    splitter.Feed(Chunk(kIn, 0, {0xFF, 0xFF, 0x01}, 9600), rows);
    // 15 ms lies between the 10 ms floor and this rate's gap, so a splitter that used the floor
    // alone would end the row here.
    splitter.Expire(At(15), rows);
    EXPECT_TRUE(rows.empty());
    // Still within 20.8 ms of the first part, so these bytes complete the packet, and the row
    // comes out of Feed itself with no Expire after it.
    splitter.Feed(Chunk(kIn, 18, {0x02, 0x00, 0xFC}, 9600), rows);
    // Stops here if there is no row, since the next line reads the first one.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Describe(rows[0]), "packet:ok:FF FF 01 02 00 FC");
}
