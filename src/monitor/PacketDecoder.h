// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "BusRow.h"
#include "CReplyPairing.h"

// The decoded text of a monitor row. Requests: the instruction by name, the ID (254 broadcast),
// for READ the registers asked for, for WRITE, REG WRITE and SYNC WRITE each register by its name
// with its value as the pages show it. Replies: the registers a paired READ asked for with their
// values, the error byte's bits as words, the time since the request. Packets end with their
// checksum's verdict; XMODEM blocks show their number and CRC; noise its length and printable text.
namespace PacketDecoder {

// What the pairing found for a read packet.
struct ReplyContext {
    const CReplyPairing::Request* request = nullptr;
    bool echo = false;
    std::optional<std::chrono::microseconds> latency;
};

// "PING", "SYNC WRITE", …; "instruction 0x09" for an unknown code.
std::string InstructionName(uint8_t instruction);
// "ID 1", "ID 254 (broadcast)".
std::string IdText(uint8_t id);
// The set bits of an error byte as words ("overheating, overload"); "no error" for none.
std::string ErrorWords(uint8_t errors);
// Registers from address on with their values ("goal_position=512, moving_speed=-300"); a byte
// outside a register or half of a word by its address.
std::string Registers(int address, std::span<const uint8_t> data);

std::string Text(const BusRow& row, const ReplyContext& context = {});

}  // namespace PacketDecoder
