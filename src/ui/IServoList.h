// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The main window's servo list as the pages and the tool windows see it: the servos found, each
// with the rate it answered at, and the one selected. UI thread.
class IServoList {
public:
    virtual ~IServoList() = default;
    // The selected servo, if any.
    virtual std::optional<uint8_t> Selected() const = 0;
    // Every entry's ID and rate, in list order.
    virtual std::vector<std::pair<uint8_t, int>> Entries() const = 0;
    // The selected servo has been told to answer to id: its entry follows. False, and a message
    // box says why, when another entry has id.
    virtual bool RenameSelected(uint8_t id) = 0;
    // The selected servo has been told a new rate: its entry follows, and the port once the packet
    // is on the line.
    virtual void RerateSelected(int rate) = 0;
    // The selected servo answers to id at rate (the settings work wrote them and has the port
    // there already): its entry and the pages follow.
    virtual void SelectedMoved(uint8_t id, int rate) = 0;
    // A servo given id at rate joins the list.
    virtual void Add(int id, int rate) = 0;
};
