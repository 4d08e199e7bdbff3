// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// Sees every byte the port writes and reads, with the moment it was written or read and the line
// speed of the session. Called on the writer thread (one call per block written) and on the reader
// thread (one call per read): it must return quickly and never wait for another thread.
class IBusTap {
public:
    enum class Direction { kWritten, kRead };
    virtual ~IBusTap() = default;
    virtual void OnBusBytes(Direction direction, const uint8_t* bytes, size_t length,
                            std::chrono::steady_clock::time_point when, uint32_t baud) = 0;
};
