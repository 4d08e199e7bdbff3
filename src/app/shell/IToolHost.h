// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// What the main window does for its tool windows (register table, ID assignment) and for the
// settings work beside the Download page. UI thread.
class IToolHost {
public:
    virtual ~IToolHost() = default;
    // The servos in the main window's list: ID and rate, in list order.
    virtual std::vector<std::pair<uint8_t, int>> ListedServos() const = 0;
    // The servo selected in the list, if any.
    virtual std::optional<uint8_t> SelectedServo() const = 0;
    // A servo given an ID at rate joins the list.
    virtual void ListServo(int id, int rate) = 0;
    // The servo the list has selected answers to id at rate now (the port was opened there by
    // OpenAt): its list entry and the pages follow.
    virtual void SelectedServoMoved(uint8_t id, int rate) = 0;
    // The port open at rate (reopened when it is at another rate); false when it did not open.
    virtual bool OpenAt(int rate) = 0;
    // Settings are being written: what would cut them short (a search, the port, another servo
    // picked from the list, another page) waits until they end (false).
    virtual void HoldForSettings(bool hold) = 0;
};
