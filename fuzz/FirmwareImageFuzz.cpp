// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated firmware images: arbitrary bytes as an uploaded file, and an image built from a header
// and payload taken from the input. What Parse accepts has a name of at most 32 characters without
// NUL; a built image is whole XMODEM blocks and parses back to its model, firmware and name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "SimFirmwareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    if (const auto header = SimFirmwareImage::Parse(input))
        FUZZ_CHECK(header->name.size() <= 32 && header->name.find('\0') == std::string::npos);

    // model, firmware, name length, name, payload
    if (size < 3) return 0;
    SimFirmwareImage::Header header{data[0], data[1], {}};
    const size_t nameLength = std::min<size_t>(data[2], size - 3);
    header.name.assign(reinterpret_cast<const char*>(data + 3), nameLength);
    const auto image = SimFirmwareImage::Build(header, input.subspan(3 + nameLength));
    FUZZ_CHECK(image.size() % SimFirmwareImage::kBlockSize == 0);
    const auto parsed = SimFirmwareImage::Parse(image);
    FUZZ_CHECK(parsed && parsed->model == header.model && parsed->firmware == header.firmware);
    const std::string name = header.name.substr(0, std::min(header.name.find('\0'), size_t{31}));
    FUZZ_CHECK(parsed->name == name);
    return 0;
}
