// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RegisterTable.h"

// The packet composer of the monitor window and `vornakctl send`: a packet from an ID, an
// instruction and its parameters, given by register name (and value) or as raw bytes, with the
// checksum filled in, its bytes and decoded text shown before it is sent.
//  - READ: register names, the range from the first register's address to the last one's end
//    (24 08 for present_position .. present_temperature).
//  - WRITE, REG WRITE: NAME=VALUE for registers that follow each other: the first register's
//    address, then each value, low byte first (1E 00 02 2C 01 for goal_position=512
//    moving_speed=300). Values are checked as every write is (RegisterTable::Parse).
//  - SYNC WRITE: the register's name, then ID:VALUE for each servo (1E 02 01 00 02 …).
//  - any instruction: raw bytes in hexadecimal instead ("1E 00 02" or "1E0002"), unchecked, so
//    that a servo's answer to a bad request can be seen too.
// A packet that writes id, baud_rate or status_return_level, or a RESET (the factory settings:
// another ID and rate), is to be confirmed by the user before it goes out.
namespace PacketComposer {

// One parameter as the user gives it.
struct Item {
    const RegisterTable::Register* reg = nullptr;  // by name, with a value or without
    std::optional<std::string> value;              // NAME=VALUE or ID:VALUE: as typed
    std::optional<uint8_t> servo;                  // a SYNC WRITE's ID:VALUE
    std::vector<uint8_t> raw;                      // hexadecimal bytes
};

struct Composed {
    std::vector<uint8_t> bytes;  // the whole packet, checksum filled in
    std::string text;            // decoded as the packet monitor shows it
    std::string confirm;         // what the user is to confirm first; empty when nothing
};

// An instruction by name ("PING", "read", "REG_WRITE", "sync-write") or number (0..255).
std::optional<uint8_t> Instruction(const std::string& text, std::string* why);
// A servo ID 0..253, or 254 for all.
std::optional<uint8_t> Id(const std::string& text, std::string* why);
// NAME, NAME=VALUE, ID:VALUE or hexadecimal bytes.
std::optional<Item> ParseItem(const std::string& text, std::string* why);
// The packet; none with the reason in *why.
std::optional<Composed> Compose(uint8_t id, uint8_t instruction, const std::vector<Item>& items, std::string* why);
// From the words ID INSTRUCTION [PARAMETER...].
std::optional<Composed> Compose(const std::vector<std::string>& words, std::string* why);

}  // namespace PacketComposer
