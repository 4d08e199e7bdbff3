// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPacketSplitter.h"

#include <algorithm>

#include "ControlBytes.h"
#include "ControlTable.h"
#include "Crc16Xmodem.h"
#include "ServoPacket.h"
#include "XmodemBytes.h"

namespace {

constexpr size_t kBlockBytes = XmodemBytes::kBlock;
constexpr uint8_t kFF = ServoPacket::kHeader;

bool PacketIntact(const std::vector<uint8_t>& bytes) {
    const int count = static_cast<int>(bytes.size()) - 3;  // ID .. last parameter
    return ServoPacket::Checksum(bytes.data() + 2, count) == bytes.back();
}

bool BlockIntact(const std::vector<uint8_t>& bytes) {
    const uint16_t crc = Crc16Xmodem(bytes.data() + 3, XmodemBytes::kData);
    return bytes[kBlockBytes - 2] == (crc >> 8) && bytes[kBlockBytes - 1] == (crc & 0xFF);
}

}  // namespace

std::chrono::steady_clock::duration CPacketSplitter::Gap(uint32_t baud) {
    if (baud == 0) return kMinGap;
    return std::max<std::chrono::steady_clock::duration>(kMinGap, ControlTable::LineTime(baud, kGapBytes));
}

bool CPacketSplitter::EndsRow(const BusChunk& chunk) const {
    if (chunk.afterLoss || chunk.baud != m_row.baud || chunk.when - m_row.last > Gap(m_row.baud)) return true;
    // A packet or block cut by a partial write or read goes on, and so may a header.
    if (m_mode != Mode::kNoise || m_row.bytes.back() == kFF) return false;
    // The writer writes whole blocks, and an answer byte of the upload comes alone.
    return chunk.direction == IBusTap::Direction::kWritten ||
           (m_row.bytes.size() == 1 && ControlBytes::Find(m_row.bytes[0]));
}

void CPacketSplitter::Feed(const BusChunk& chunk, std::vector<BusRow>& out) {
    if (!m_row.bytes.empty() && EndsRow(chunk)) Flush(out);
    for (uint8_t byte : chunk.bytes) Add(byte, chunk, out);
}

void CPacketSplitter::Expire(std::chrono::steady_clock::time_point now, std::vector<BusRow>& out) {
    if (!m_row.bytes.empty() && now - m_row.last > Gap(m_row.baud)) Flush(out);
}

void CPacketSplitter::Flush(std::vector<BusRow>& out) {
    if (m_row.bytes.empty()) return;
    // A packet or block cut short is noise rows of at most kMaxNoise bytes, as any other noise.
    const std::vector<uint8_t> bytes = std::move(m_row.bytes);
    for (size_t at = 0; at < bytes.size(); at += kMaxNoise) {
        const size_t end = std::min(bytes.size(), at + kMaxNoise);
        m_row.bytes.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(end));
        EmitNoise(out);
    }
}

void CPacketSplitter::Start(const BusChunk& chunk) {
    m_row.direction = chunk.direction;
    m_row.baud = chunk.baud;
    m_row.first = chunk.when;
    m_row.wall = chunk.wall;
    m_mode = Mode::kNoise;
    m_headerAt = 0;
}

void CPacketSplitter::Add(uint8_t byte, const BusChunk& chunk, std::vector<BusRow>& out) {
    std::vector<uint8_t>& bytes = m_row.bytes;
    if (bytes.empty()) Start(chunk);
    bytes.push_back(byte);
    m_row.last = chunk.when;
    const size_t n = bytes.size();
    switch (m_mode) {
    case Mode::kNoise:
        if (byte == kFF && n >= 2 && bytes[n - 2] == kFF) {  // a header, once an ID follows
            m_headerAt = n - 2;
            m_mode = Mode::kPacket;
        } else if (n == 1 && byte == XmodemBytes::kSoh) {
            m_mode = Mode::kBlock;
        } else if (byte == '\n' || n >= kMaxNoise) {
            const bool keepFF = byte == kFF;  // it may open a header
            if (keepFF) bytes.pop_back();
            EmitNoise(out);
            if (keepFF) {
                Start(chunk);
                bytes.push_back(kFF);
            }
        }
        return;
    case Mode::kPacket:
        if (n - m_headerAt == 3) {
            if (byte == kFF) {  // FF FF FF: the first one is noise, the next two the header
                // A run of FF is noise rows of kMaxNoise bytes, as any other noise.
                if (++m_headerAt == kMaxNoise) SplitOffNoise(chunk, out);
            } else if (m_headerAt > 0) {  // the ID: what came before the header is noise
                SplitOffNoise(chunk, out);
            }
        } else if (n == 4 && byte < 2) {  // a LEN without room for the instruction
            m_mode = Mode::kNoise;
        } else if (n >= 4 && n == size_t{bytes[3]} + 4) {
            Emit(BusRow::Kind::kPacket, PacketIntact(bytes), out);
        }
        return;
    case Mode::kBlock:
        if (n == 3 && static_cast<uint8_t>(bytes[1] + byte) != 0xFF) {
            // No block number with its complement: not a block, but a packet's header may follow
            // the stray SOH.
            m_mode = Mode::kNoise;
            if (bytes[1] == kFF && byte == kFF) {
                m_headerAt = 1;
                m_mode = Mode::kPacket;
            }
        } else if (n == kBlockBytes) {
            Emit(BusRow::Kind::kXmodem, BlockIntact(bytes), out);
        }
        return;
    }
}

void CPacketSplitter::SplitOffNoise(const BusChunk& chunk, std::vector<BusRow>& out) {
    std::vector<uint8_t>& bytes = m_row.bytes;
    const std::vector<uint8_t> packet(bytes.begin() + static_cast<long>(m_headerAt), bytes.end());
    bytes.resize(m_headerAt);
    EmitNoise(out);
    Start(chunk);
    bytes = packet;
    m_mode = Mode::kPacket;
}

void CPacketSplitter::EmitNoise(std::vector<BusRow>& out) {
    if (m_row.bytes.size() == 1 && ControlBytes::Find(m_row.bytes[0]))
        Emit(BusRow::Kind::kControl, true, out);
    else
        Emit(BusRow::Kind::kNoise, false, out);
}

void CPacketSplitter::Emit(BusRow::Kind kind, bool intact, std::vector<BusRow>& out) {
    m_row.kind = kind;
    m_row.intact = intact;
    out.push_back(m_row);
    m_row.bytes.clear();
    m_mode = Mode::kNoise;
    m_headerAt = 0;
}
