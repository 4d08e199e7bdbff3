// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "ControlTable.h"

// A simulated servo's control table: 50 one-byte registers. Addresses 0..43 are those of
// ControlTable; the simulator adds two read-only status bytes after them.
namespace SimTable {

constexpr int kSize = 50;
using Table = std::array<uint8_t, kSize>;

constexpr uint8_t kRegistered = 44;  // 1 while a REG WRITE waits for ACTION
constexpr uint8_t kMoving = 46;      // 1 while the output turns

inline uint16_t Get16(const Table& table, uint8_t address) {
    return ControlTable::Word(table[address], table[address + 1]);
}
inline void Set16(Table& table, uint8_t address, int value) {
    table[address] = ControlTable::Low(value);
    table[address + 1] = ControlTable::High(value);
}

}  // namespace SimTable
