// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The window that currently owns the bus: it gets every received byte, one at a time, in order.
class IServoReceiver {
public:
    virtual ~IServoReceiver() = default;
    virtual void OnServoByte(uint8_t byte) = 0;
};
