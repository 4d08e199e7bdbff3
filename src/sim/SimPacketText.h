// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Human-readable text of one group of bytes seen on the simulated wire, for the trace:
//   "→ 1 READ 36 8", "← 1 ERR 00 00 02", "→ 254 PING", "→ download request 'd'",
//   "← ready 'C'", "→ XMODEM block 3 (CRC ok)", "← ACK", "→ EOT", or "raw" for anything else.
// Instruction parameters are decimal, reply parameters hexadecimal; a packet whose checksum does
// not match says so.
namespace SimPacketText {

std::string Describe(std::span<const uint8_t> bytes, bool fromServos);

}  // namespace SimPacketText
