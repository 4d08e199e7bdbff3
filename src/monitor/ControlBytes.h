// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "XmodemBytes.h"

// The single bytes of a firmware upload's exchange, by name: the download request and the boot
// loader's ready sign that open it, the block answers, and the end.
namespace ControlBytes {

struct Name {
    uint8_t byte;
    const char* name;
};

inline constexpr std::array<Name, 6> kNames{{
    {XmodemBytes::kEot, "EOT"},
    {XmodemBytes::kAck, "ACK"},
    {XmodemBytes::kNak, "NAK"},
    {XmodemBytes::kCan, "CAN"},
    {XmodemBytes::kReady, "C (ready for the upload)"},
    {XmodemBytes::kRequest, "d (download request)"},
}};

// The name of a control byte, null for any other byte.
constexpr const char* Find(uint8_t byte) {
    for (const Name& name : kNames)
        if (name.byte == byte) return name.name;
    return nullptr;
}

}  // namespace ControlBytes
