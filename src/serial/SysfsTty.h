// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What sysfs says about a tty, read without opening its device: opening a serial port raises its
// DTR and RTS lines and fails for ports in use or not permitted to the user. sysfsRoot is "/sys",
// or a tree of the same shape in tests.
namespace SysfsTty {

// Whether a ttyS port (name "ttyS0") has a UART behind it, from <sysfsRoot>/class/tty/<name>:
// the kernel makes a node for every possible 8250 port, and only those with a device whose port
// type is known (type not 0, PORT_UNKNOWN) are real. Without a type file, a device without a
// driver or with the placeholder driver "serial8250" has no UART, one with any other driver has.
bool HasUart(const std::string& sysfsRoot, const std::string& name);

// The tty's name under <sysfsRoot>/class/tty ("ttyUSB0") of the device at path: the path's own
// name, else that of each link it leads through (a COM alias, a /dev/serial/by-id link). Empty
// for a device sysfs does not list (a pseudo-terminal).
std::string TtyName(const std::string& sysfsRoot, const std::string& path);

// A tty's hardware: its driver, the USB device it belongs to, and a USB serial adapter's latency
// timer. What sysfs does not say stays empty.
struct Hardware {
    std::string driver;                // "ftdi_sio", "cp210x", "ch341-uart", "cdc_acm", "serial"
    std::optional<uint16_t> vendor;    // USB idVendor
    std::optional<uint16_t> product;   // USB idProduct
    std::string serial;                // USB serial number
    std::optional<int> latencyMs;      // <sysfsRoot>/bus/usb-serial/devices/<name>/latency_timer
};
Hardware Read(const std::string& sysfsRoot, const std::string& name);

// Where a USB serial adapter's latency timer is read and set.
std::string LatencyTimerPath(const std::string& sysfsRoot, const std::string& name);

}  // namespace SysfsTty
