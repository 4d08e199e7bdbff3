// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "CXmodemUpload.h"

// The single bytes of a firmware upload's exchange, by name: the download request and the boot
// loader's ready sign that open it, the block answers, and the end.
namespace ControlBytes {

struct Name {
    uint8_t byte;
    const char* name;
};

inline constexpr std::array<Name, 6> kNames{{
    {CXmodemUpload::kEot, "EOT"},
    {CXmodemUpload::kAck, "ACK"},
    {0x15, "NAK"},
    {0x18, "CAN"},
    {CXmodemUpload::kReady, "C (ready for the upload)"},
    {CXmodemUpload::kRequest, "d (download request)"},
}};

// The name of a control byte, null for any other byte.
constexpr const char* Find(uint8_t byte) {
    for (const Name& name : kNames)
        if (name.byte == byte) return name.name;
    return nullptr;
}

}  // namespace ControlBytes
