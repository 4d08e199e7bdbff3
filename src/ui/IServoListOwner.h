// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What the main window offers the pages on its servo list and port.
class IServoListOwner {
public:
    virtual ~IServoListOwner() = default;
    // ID of the selected entry, 0 when none is selected.
    virtual uint8_t SelectedServoId() const = 0;
    // 1 = renamed; 0 = refused because another entry has that ID (the user has been told).
    virtual int RenameSelectedServo(uint8_t newId) = 0;
    // Sets the selected entry's rate and reopens the port at it.
    virtual void ChangeSelectedServoBaud(int rate) = 0;
    // Goal Position and Moving Speed (its magnitude) to every listed servo at once.
    virtual void SyncWrite(int position, int speed) = 0;
};
