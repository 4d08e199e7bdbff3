// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// The frame shared by command and status packets:
//   FF FF ID LEN INSTRUCTION-or-ERR PARAMETERS... CHECKSUM
// LEN = number of parameters + 2; the checksum is the bitwise NOT of the low 8 bits of the sum
// of ID, LEN, instruction (or ERR) and parameters. A packet is LEN + 4 bytes long.
namespace ServoPacket {

constexpr uint8_t kHeader = 0xFF;
constexpr uint8_t kBroadcastId = 0xFE;
// Parameters that fit one LEN byte (LEN = parameters + 2 <= 255).
constexpr int kMaxParameters = 253;
// The bytes of a packet beside its parameters: FF FF ID LEN, the instruction (or a reply's error
// byte), the checksum.
constexpr size_t kFrameBytes = 6;

enum Instruction : uint8_t {
    kPing = 1,
    kRead = 2,
    kWrite = 3,
    kRegWrite = 4,
    kAction = 5,
    kReset = 6,
    kBoot = 7,
    kSyncWrite = 0x83,
};
// Every instruction above, in that order (the packet monitor's lists).
constexpr Instruction kInstructions[] = {kPing, kRead, kWrite, kRegWrite, kAction, kReset, kBoot, kSyncWrite};

// "PING", "READ", "SYNC WRITE", … for the codes above; null for any other code.
const char* InstructionName(uint8_t instruction);

// The bytes as hexadecimal pairs between blanks, for traces: "FF FF 01 02 01 FB".
std::string Hex(std::span<const uint8_t> bytes);

// Bitwise NOT of the 8-bit sum of count bytes.
uint8_t Checksum(const uint8_t* bytes, int count);

// The whole packet; for a status packet pass the error byte as the instruction.
// Throws std::length_error for more than kMaxParameters parameters (a caller's mistake).
std::vector<uint8_t> Build(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters);
inline std::vector<uint8_t> Build(uint8_t id, uint8_t instruction,
                                  std::initializer_list<uint8_t> parameters) {
    return Build(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()));
}

}  // namespace ServoPacket
