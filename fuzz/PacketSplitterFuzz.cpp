// SPDX-License-Identifier: GPL-3.0-or-later
// The packet monitor's splitter, pairing and decoder on any line: the input is cut into chunks,
// each led by a control byte (direction, gap before it, length), fed to one splitter per
// direction, and every row is paired and decoded as the monitor does. Whatever the bytes, every
// byte comes out in exactly one row, in order; a row is never longer than its kind allows
// (noise at most kMaxNoise, a packet its LEN + 4, an XMODEM block 133); an intact packet says
// what it is; every row has a text.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CPacketSplitter.h"
#include "CReplyPairing.h"
#include "CXmodemUpload.h"
#include "FuzzCheck.h"
#include "PacketDecoder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kRates[] = {1000000, 115200, 9600, 57600};

void CheckRow(const BusRow& row) {
    FUZZ_CHECK(!row.bytes.empty());
    switch (row.kind) {
        case BusRow::Kind::kNoise: FUZZ_CHECK(row.bytes.size() <= CPacketSplitter::kMaxNoise); break;
        case BusRow::Kind::kControl: FUZZ_CHECK(row.bytes.size() == 1); break;
        case BusRow::Kind::kXmodem: FUZZ_CHECK(row.bytes.size() == std::tuple_size_v<CXmodemUpload::Block>); break;
        case BusRow::Kind::kPacket:
            FUZZ_CHECK(row.bytes.size() >= 4 && row.bytes.size() == size_t{row.bytes[3]} + 4);
            FUZZ_CHECK(row.bytes[0] == 0xFF && row.bytes[1] == 0xFF);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPacketSplitter splitters[2];
    CReplyPairing pairing;
    std::vector<uint8_t> fed[2], cut[2];
    std::vector<BusRow> rows;
    std::vector<CReplyPairing::Request> timedOut;
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
    auto take = [&](std::vector<BusRow>& got) {
        for (const BusRow& row : got) {
            CheckRow(row);
            const int side = row.direction == IBusTap::Direction::kWritten ? 0 : 1;
            cut[side].insert(cut[side].end(), row.bytes.begin(), row.bytes.end());
            PacketDecoder::ReplyContext context;
            std::optional<CReplyPairing::Request> request;
            if (row.kind == BusRow::Kind::kPacket && row.intact) {
                if (side == 0) {
                    pairing.OnRequest(row, timedOut);
                } else {
                    const CReplyPairing::Match match = pairing.OnReply(row, timedOut);
                    request = match.request;
                    context.request = request ? &*request : nullptr;
                    context.echo = match.echo;
                }
            }
            FUZZ_CHECK(!PacketDecoder::Text(row, context).empty());
        }
        got.clear();
    };
    for (size_t at = 0; at < size;) {
        const uint8_t control = data[at++];
        const size_t length = std::min<size_t>(size - at, (control >> 3) + 1);
        BusChunk chunk;
        chunk.direction = control & 1 ? IBusTap::Direction::kRead : IBusTap::Direction::kWritten;
        chunk.baud = kRates[(control >> 1) & 3];
        now += std::chrono::microseconds(control & 0x80 ? 30000 : 200);  // a gap that ends rows, or none
        chunk.when = now;
        chunk.afterLoss = (control & 0x78) == 0x78;
        chunk.bytes.assign(data + at, data + at + length);
        at += length;
        const int side = control & 1;
        fed[side].insert(fed[side].end(), chunk.bytes.begin(), chunk.bytes.end());
        splitters[side].Feed(chunk, rows);
        take(rows);
        splitters[1 - side].Expire(now, rows);
        take(rows);
        pairing.Expire(now, timedOut);
    }
    for (CPacketSplitter& splitter : splitters) splitter.Flush(rows);
    take(rows);
    FUZZ_CHECK(cut[0] == fed[0] && cut[1] == fed[1]);
    return 0;
}
