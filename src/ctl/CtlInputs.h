// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "BackupFile.h"
#include "CPacketMonitor.h"
#include "CPortMap.h"
#include "FirmwareFile.h"

// What a command reads before the port opens: a file refused, like a bad ID, leaves the port
// untouched, and a FIFO or /dev/zero named by mistake cannot keep it held.
struct CtlInputs {
    FirmwareFile::Image image;                // flash
    std::optional<BackupFile::Backup> backup;  // restore
    // monitor: made before the port opens and tapped before it does, so that it sees every byte
    // from the open on (its ring takes a while to set up).
    std::unique_ptr<CPacketMonitor> monitor;
};

// Where vornakctl looks at the system: the port directory and devices, sysfs and the stable
// port names. The program uses the system's; tests give a tree of their own.
struct CtlSystem {
    CPortMap portMap;
    std::string sysfsRoot = "/sys";
    std::string byIdDirectory = "/dev/serial/by-id";
};
