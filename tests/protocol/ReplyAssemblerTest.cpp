// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>

#include "CReplyAssembler.h"
#include "ServoPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives CReplyAssembler with byte streams and checks which packets come out. Feed gives a fresh
// assembler one recording handler per LEN and returns a Dispatched for each packet that reached
// one, so the framing cases compare whole lists, order included. The other two tests set their own
// handlers, to reset from inside a handler and to check body and checksum under random traffic.
// Handlers run within OnByte, so all results are there once the last byte is in.
struct Dispatched {
    int len;
    int id;
    int err;
    bool operator==(const Dispatched&) const = default;
};

// An assembler with a handler for every LEN that records what reached it.
std::vector<Dispatched> Feed(const Bytes& bytes) {
    CReplyAssembler assembler;
    std::vector<Dispatched> seen;
    // The upper bound is included, as kMaxLen itself is a legal LEN. The handlers hold a reference
    // to seen, which is fine because the assembler does not outlive this function.
    for (int len = 0; len <= CReplyAssembler::kMaxLen; ++len)
        assembler.SetHandler(len, [&seen](const CReplyAssembler::Body& body) {
            // The body starts after the two FF header bytes with ID, LEN and error byte, while
            // Dispatched puts LEN first; hence the swapped indexes.
            seen.push_back({body[1], body[0], body[2]});
        });
    for (uint8_t b : bytes) assembler.OnByte(b);
    return seen;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST(ReplyAssemblerTest, Framing) {
    Bytes ping{0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC};
    // LEN counts the parameters plus two, for the error byte and the checksum: 18 parameters give
    // 20, the largest accepted, and 19 give 21.
    Bytes len20 = ServoPacket::Build(3, 0, Bytes(18, 0xFF));
    Bytes len21 = ServoPacket::Build(3, 0, Bytes(19, 0x00));
    struct Case {
        const char* name;
        Bytes input;
        std::vector<Dispatched> expected;
    };
    // In the third-FF case the ID is FF and the LEN is 1, so the 02 that follows is taken as the
    // checksum. FF + 01 wraps to 00, whose complement is FF, so the packet is dropped and the rest
    // holds no header. After LEN 21 the leftover zeros are skipped as noise and the ping behind
    // them is found.
    const Case cases[] = {
        {"ping reply", ping, {{2, 1, 0}}},
        {"bad checksum", Concat({{0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFD}, ping}), {{2, 1, 0}}},
        {"third FF taken as ID", {0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC}, {}},
        {"LEN 20 accepted, FF inside is data", len20, {{20, 3, 0}}},
        {"LEN 21 resets at once", Concat({len21, ping}), {{2, 1, 0}}},
        {"lone FF then a pair", {0xFF, 0x10, 0xFF, 0xFF, 0x01, 0x02, 0x00, 0xFC}, {{2, 1, 0}}},
        {"back to back", Concat({ping, ServoPacket::Build(7, 0x20, {1, 2})}), {{2, 1, 0}, {4, 7, 0x20}}},
        {"noise first", Concat({{0x00, 0x13, 0xFE, 0x55}, ping}), {{2, 1, 0}}},
        {"status reply", ServoPacket::Build(9, 0x41, {1, 2, 3, 4, 5, 6, 7, 8}), {{10, 9, 0x41}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Feed(c.input), c.expected) << c.name;
}

TEST(ReplyAssemblerTest, PacketsWithoutAHandlerAreDroppedAndAResetInAHandlerIsHarmless) {
    CReplyAssembler assembler;
    int handled = 0;
    assembler.SetHandler(2, [&](const CReplyAssembler::Body& body) {
        EXPECT_EQ(body[0], 1);
        ++handled;
        // Resets the assembler while it is still dispatching; the next packet must be framed as if
        // nothing had happened.
        assembler.Reset();
    });
    Bytes input = Concat({ServoPacket::Build(1, 0, {5, 6}), ServoPacket::Build(1, 0, {}),
                          ServoPacket::Build(1, 0, {})});
    for (uint8_t b : input) assembler.OnByte(b);
    // The first packet has two parameters and so LEN 4, which has no handler; only the two with
    // LEN 2 count.
    EXPECT_EQ(handled, 2);
    EXPECT_FALSE(assembler.InPacket());
}

// Random traffic: the body never overflows and only checked packets reach the handlers.
TEST(ReplyAssemblerTest, RandomBytesNeverOverflowTheBody) {
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> byte(0, 255), choice(0, 3);
    CReplyAssembler assembler;
    int dispatched = 0;
    for (int len = 0; len <= CReplyAssembler::kMaxLen; ++len)
        assembler.SetHandler(len, [&](const CReplyAssembler::Body& body) {
            // A failed ASSERT leaves only this handler, not the test; the packet is then not
            // counted.
            ASSERT_LE(body[1], CReplyAssembler::kMaxLen);
            // The checksum covers ID through the last byte before it, LEN + 1 bytes, and sits
            // right behind them: for LEN 2 it covers body[0] to body[2] and is body[3].
            ASSERT_EQ(ServoPacket::Checksum(body.data(), body[1] + 1), body[body[1] + 1]);
            ++dispatched;
        });
    for (int i = 0; i < 2000000; ++i) {
        // Plenty of 0xFF and small values so that headers and short LENs are common.
        int kind = choice(random);
        // A quarter of the bytes are FF and a quarter lie in 0..23, which takes in every legal LEN
        // up to 20 and a few that are too long.
        uint8_t b = kind == 0 ? 0xFF : kind == 1 ? static_cast<uint8_t>(byte(random) % 24)
                                                 : static_cast<uint8_t>(byte(random));
        assembler.OnByte(b);
        ASSERT_LE(assembler.ByteCount(), CReplyAssembler::kBodySize);
    }
    // Without this the test would pass even if no packet ever got through and the handler's checks
    // never ran.
    EXPECT_GT(dispatched, 0);
}
