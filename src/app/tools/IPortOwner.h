// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tool windows and the settings work may ask of the port's owner (the main window's
// CPortOwner): they never open, close or re-rate the port themselves.
class IPortOwner {
public:
    virtual ~IPortOwner() = default;
    // The port open at rate (reopened when it is at another rate); false when it did not open.
    // Any thread: a settings job asks on its own.
    virtual bool OpenAt(int rate) = 0;
    // Settings are being written: what would cut them short (a search, the port button, another
    // servo picked, another page) waits until the same number of Hold(false) has come. UI thread.
    virtual void Hold(bool hold) = 0;
};
