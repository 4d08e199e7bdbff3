// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CPortMap.h"
#include "SysfsTty.h"

// The serial ports of this machine, for `vornakctl ports`, the shell completion of --port and the
// GUI's port box: the port directory's COMn links (the simulator's among them) and the numbered
// devices (see CPortMap), each once, with what sysfs says about its hardware and whether this user
// may open it. Nothing is opened.
struct PortEntry {
    std::string device;         // what to open: /dev/ttyUSB0, or where a COMn link leads
    std::optional<int> com;     // the COM number that opens it, where one does
    std::string byId;           // its stable name, /dev/serial/by-id/usb-FTDI_..., where there is one
    std::string ttyName;        // its name in sysfs (ttyUSB0); empty for a pseudo-terminal
    bool pseudoTerminal = false;  // a /dev/pts device (the simulator's)
    SysfsTty::Hardware hardware;
    std::string whyNot;         // empty when this user may open it; else why not and the fix
};

namespace PortListing {

// The ports of map (COMn links first, by number, then the numbered devices), hardware read from
// sysfsRoot, stable names from byIdDirectory.
std::vector<PortEntry> List(const CPortMap& map, const std::string& sysfsRoot, const std::string& byIdDirectory);
// This machine's: CPortMap(), /sys, /dev/serial/by-id.
std::vector<PortEntry> List();

// One line: "/dev/ttyUSB0 COM1 ftdi_sio, USB 0403:6001, serial A50285BI, latency timer 16 ms,
// /dev/serial/by-id/usb-FTDI_...; no access: only for the group dialout: ..." (the device and the
// COM name, or "-", are the first two words).
std::string Line(const PortEntry& entry);

}  // namespace PortListing
