// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Line settings of a serial device through the kernel's termios2 interface, which takes any baud
// rate (BOTHER), not only the standard ones. Kept apart from <termios.h> users because the two
// headers define the same structures.
namespace LineSettings {

// Platform codes as the port fields hold them.
enum Parity : uint8_t { kNoParity = 0, kOddParity = 1, kEvenParity = 2 };
enum StopBits : uint8_t { kOneStopBit = 0, kTwoStopBits = 2 };

// The highest speed asked for: the rate boxes hold an int, and a negative rate typed there arrives
// here above it.
inline constexpr uint32_t kMaxBaud = 0x7FFFFFFF;

// A wholly raw line, whatever the device was left with: everything cfmakeraw clears (no echo, no
// line editing, no translation, no break or parity marking), no software and no hardware flow
// control (CRTSCTS off: an adapter without CTS wiring would otherwise send nothing), receiver on,
// modem lines ignored, and the given speed, data bits, parity and stop bits. Reads time out after
// 1000 ms between bytes (VTIME).
// Returns false with errno set when the device refuses, and with EINVAL for a speed of 0 (no
// rate: a number the rate box did not hold) or above kMaxBaud. The driver may still have set
// another speed than asked: read it back with ReadSpeed.
bool Apply(int fd, uint32_t baud, uint8_t byteSize, uint8_t parity, uint8_t stopBits);

// The output speed currently set on the device (for a pseudo-terminal master: the speed its slave
// side was set to). Returns 0 when it cannot be read.
uint32_t ReadSpeed(int fd);

// Whether the speed a driver set is the one asked for, within 2 % (what a UART's divider may be
// off and still be heard).
bool SpeedMatches(uint32_t asked, uint32_t set);

// What became of the low-latency request.
enum class LowLatency : uint8_t {
    kSet,          // the driver took it (an FTDI adapter's latency timer is then 1 ms)
    kUnsupported,  // the device has no such setting (a pseudo-terminal, many USB adapters)
    kRefused,      // the driver refused it
};

// Ask the driver to hand received bytes on at once instead of batching them (USB adapters
// otherwise hold them for up to 16 ms). Devices without the request are left as they are.
LowLatency RequestLowLatency(int fd);

}  // namespace LineSettings
