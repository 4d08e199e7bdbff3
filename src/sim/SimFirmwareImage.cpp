// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimFirmwareImage.h"

#include <algorithm>
#include <cstring>

#include "Crc16Xmodem.h"

namespace SimFirmwareImage {
namespace {

// Build lays out header, payload and filler, and Parse reads the same offsets back, accepting an
// image only if magic, version, length and CRC all hold. Bytes after the payload are not examined.
constexpr char kMagic[4] = {'V', 'K', 'F', 'W'};
constexpr uint8_t kFormatVersion = 1;
constexpr int kNameOffset = 16;
constexpr int kNameSize = kHeaderSize - kNameOffset;

uint32_t ReadU32(const uint8_t* p) {
    // The top byte is widened to unsigned before its shift, because as an int 0x80 or more would
    // reach the sign bit.
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::vector<uint8_t> Build(const Header& header, std::span<const uint8_t> payload) {
    std::vector<uint8_t> image(kHeaderSize, 0);
    std::memcpy(image.data(), kMagic, sizeof kMagic);
    image[4] = kFormatVersion;
    image[5] = header.model;
    image[6] = header.firmware;
    uint32_t length = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) image[8 + i] = static_cast<uint8_t>(length >> (8 * i));
    uint16_t crc = Crc16Xmodem(payload.data(), payload.size());
    image[12] = static_cast<uint8_t>(crc & 0xFF);
    image[13] = static_cast<uint8_t>(crc >> 8);
    // At most 31 characters are copied, so the zero fill leaves a terminating NUL.
    std::copy_n(header.name.begin(), std::min<size_t>(header.name.size(), kNameSize - 1),
                image.begin() + kNameOffset);
    image.insert(image.end(), payload.begin(), payload.end());
    // Rounds up to whole blocks: 48 + 100 = 148 bytes become 256, while exactly 128 stay 128.
    image.resize((image.size() + kBlockSize - 1) / kBlockSize * kBlockSize, 0xFF);
    return image;
}

std::optional<Header> Parse(std::span<const uint8_t> image) {
    if (image.size() < kHeaderSize || std::memcmp(image.data(), kMagic, sizeof kMagic) != 0 ||
        image[4] != kFormatVersion)
        return std::nullopt;
    uint32_t length = ReadU32(&image[8]);
    // The size check above keeps this subtraction from wrapping.
    if (length > image.size() - kHeaderSize) return std::nullopt;
    uint16_t crc = static_cast<uint16_t>(image[12] | (image[13] << 8));
    if (Crc16Xmodem(&image[kHeaderSize], length) != crc) return std::nullopt;
    const char* name = reinterpret_cast<const char*>(&image[kNameOffset]);
    // The bounded length copes with a name that fills all 32 bytes without a NUL.
    return Header{image[5], image[6], std::string(name, strnlen(name, kNameSize))};
}

}  // namespace SimFirmwareImage
