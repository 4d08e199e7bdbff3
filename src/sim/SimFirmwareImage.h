// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "XmodemBytes.h"

// The simulated firmware image: a 48-byte header, the payload, and filler up to a whole number
// of 128-byte XMODEM blocks, so that an upload delivers the file exactly.
//
//   offset size  content
//        0    4  magic "VKFW"
//        4    1  format version, 1
//        5    1  model code (the byte at control-table address 1)
//        6    1  firmware version (address 2)
//        7    1  0
//        8    4  payload length, little-endian
//       12    2  CRC-16/XMODEM of the payload, little-endian
//       14    2  0
//       16   32  name, ASCII, NUL-padded
//       48    n  payload
//   48 + n    …  0xFF up to a multiple of 128 bytes
//
// A servo whose boot loader receives an image with a valid header (magic, format version, a
// payload that fits in what arrived and matches its CRC) takes model code and firmware version
// from it; any other upload is kept but changes neither.
namespace SimFirmwareImage {

constexpr int kHeaderSize = 48;
constexpr int kBlockSize = static_cast<int>(XmodemBytes::kData);

struct Header {
    uint8_t model = 0;
    uint8_t firmware = 0;
    std::string name;
};

std::vector<uint8_t> Build(const Header& header, std::span<const uint8_t> payload);
// The header of a valid image; trailing filler (XMODEM padding included) is allowed.
std::optional<Header> Parse(std::span<const uint8_t> image);

}  // namespace SimFirmwareImage
