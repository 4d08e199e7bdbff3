// SPDX-License-Identifier: GPL-3.0-or-later
#include "Crc16Xmodem.h"

// Folds each byte into the high half of the CRC, then shifts eight times, high bit first; count 0
// returns 0.
uint16_t Crc16Xmodem(const uint8_t* bytes, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= static_cast<uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}
