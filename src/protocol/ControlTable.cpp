// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlTable.h"

namespace ControlTable {

uint8_t BaudToCode(uint32_t baud) {
    for (const auto& entry : kBaudCodes)
        if (entry.baud == baud) return entry.code;
    return 0;
}

std::optional<uint32_t> CodeToBaud(uint8_t code) {
    for (const auto& entry : kBaudCodes)
        if (entry.code == code) return entry.baud;
    return std::nullopt;
}

}  // namespace ControlTable
