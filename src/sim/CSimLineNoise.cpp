// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimLineNoise.h"

// On a noisy line each byte costs one draw and, only when hit, a second to pick the bit.
uint8_t CSimLineNoise::Cross(uint8_t byte) {
    const unsigned oneIn = OneIn();
    if (oneIn == 0 || m_random() % oneIn != 0) return byte;
    return static_cast<uint8_t>(byte ^ (1u << (m_random() % 8)));
}

void CSimLineNoise::Cross(std::vector<uint8_t>& bytes) {
    for (uint8_t& byte : bytes) byte = Cross(byte);
}
