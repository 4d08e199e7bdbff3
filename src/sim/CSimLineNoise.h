// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

// A noisy line: each byte that crosses it is corrupted with a probability of one in N — one of
// its eight bits, chosen at random, flipped. The random numbers come from a generator of its
// own, seeded, so that the same seed and the same bytes give the same corruption run after run.
// N = 0 is a clean line, which draws no random numbers.
//
// SetOneIn and OneIn from any thread; Cross on the bus thread only.
class CSimLineNoise {
public:
    explicit CSimLineNoise(uint64_t seed) : m_random(seed) {}

    void SetOneIn(unsigned oneIn) { m_oneIn.store(oneIn, std::memory_order_relaxed); }
    unsigned OneIn() const { return m_oneIn.load(std::memory_order_relaxed); }

    // The byte as it arrives at the other end.
    uint8_t Cross(uint8_t byte);
    void Cross(std::vector<uint8_t>& bytes);

private:
    std::atomic<unsigned> m_oneIn{0};
    std::mt19937_64 m_random;  // its output is the same on every platform, unlike distributions
};
