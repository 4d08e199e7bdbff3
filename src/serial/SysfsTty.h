// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What sysfs says about a tty, read without opening its device: opening a serial port raises its
// DTR and RTS lines and fails for ports in use or not permitted to the user.
namespace SysfsTty {

// Whether a ttyS port (name "ttyS0") has a UART behind it, from <sysfsRoot>/class/tty/<name>:
// the kernel makes a node for every possible 8250 port, and only those with a device whose port
// type is known (type not 0, PORT_UNKNOWN) are real. Without a type file, a device without a
// driver or with the placeholder driver "serial8250" has no UART, one with any other driver has.
bool HasUart(const std::string& sysfsRoot, const std::string& name);

}  // namespace SysfsTty
