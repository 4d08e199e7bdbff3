// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

// What the main window does for the Download page.
class IFirmwareHost {
public:
    virtual ~IFirmwareHost() = default;
    // Restarts servo id into its boot loader and calls reopened once the port is open at the
    // boot loader's rate.
    virtual void BootLoaderRestart(uint8_t id, std::function<void()> reopened) = 0;
    // Locks (false) or frees the window's buttons an upload must not meet: pages, port, search.
    virtual void UploadLockOut(bool enabled) = 0;
};
