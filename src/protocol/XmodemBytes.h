// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The boot loader's side of a firmware upload on the wire: the download request that wakes it,
// its ready sign, and XMODEM-CRC's blocks and control bytes. Shared by the uploader, the packet
// monitor and the simulated boot loader.
namespace XmodemBytes {

inline constexpr uint8_t kRequest = 0x64;  // 'd': the download request
inline constexpr uint8_t kReady = 0x43;    // 'C': ready for XMODEM-CRC
inline constexpr uint8_t kSoh = 0x01;      // a block's start
inline constexpr uint8_t kEot = 0x04;      // the end of the upload
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kNak = 0x15;
inline constexpr uint8_t kCan = 0x18;
inline constexpr size_t kData = 128;               // data bytes of a block
inline constexpr size_t kBlock = 3 + kData + 2;    // SOH, number, its complement, data, CRC-16 high, low

}  // namespace XmodemBytes
