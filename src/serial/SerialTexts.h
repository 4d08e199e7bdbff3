// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the serial layer says to the user, in one place (the texts will have Chinese twins).
// %s-free: callers join the parts; each constant is one sentence piece.
namespace SerialTexts {

inline constexpr const char* kNotSerialPort = "not a serial port";

// The port list: why this user may not open a device.
inline constexpr const char* kNoSuchDevice = "no such device";
inline constexpr const char* kNotInGroup = "only for the group ";
inline constexpr const char* kJoinGroup = ": add yourself with `sudo usermod -aG ";
inline constexpr const char* kJoinGroupEnd = " $USER`, then log out and in again";
inline constexpr const char* kGroupNotYetActive = " (you are a member, but this login is older than that: log out and in again)";
inline constexpr const char* kOwnerOnly = "only for its owner ";
inline constexpr const char* kNoPermission = "no read and write permission";

// The port list's words.
inline constexpr const char* kNoCom = "-";
inline constexpr const char* kUsb = "USB ";
inline constexpr const char* kSerialNumber = "serial ";
inline constexpr const char* kLatencyTimer = "latency timer ";
inline constexpr const char* kMilliseconds = " ms";
inline constexpr const char* kPseudoTerminal = "pseudo-terminal";
inline constexpr const char* kNoAccess = "no access: ";

// The latency timer after an open.
inline constexpr const char* kLatencyHigh = ": the adapter's latency timer is ";
inline constexpr const char* kLatencyCannotLower = " ms after the open, not 1 ms (every answer may come up to that much later)";
inline constexpr const char* kLatencyFix =
    ". Fix: install Vornak's udev rule (60-vornak.rules, in the package) and plug the adapter in again, or once: "
    "echo 1 | sudo tee ";
inline constexpr const char* kLowLatencyRefused = "; the driver refused the low-latency request";

}  // namespace SerialTexts
