// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSettings.h"

#include <asm/termbits.h>
#include <cerrno>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace LineSettings {

bool Apply(int fd, uint32_t baud, uint8_t byteSize, uint8_t parity, uint8_t stopBits) {
    // Speed 0 means "hang up" to the driver, and a pseudo-terminal takes any speed at all.
    if (baud == 0 || baud > kMaxBaud) {
        errno = EINVAL;
        return false;
    }
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return false;

    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);

    // Clear before setting, since the new values are only ORed in: CS5 has no bits of its own, and
    // CS6 over a leftover CS7 would read as CS8.
    tio.c_cflag &= ~(CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= BOTHER | CREAD | CLOCAL;
    switch (byteSize) {
        case 5: tio.c_cflag |= CS5; break;
        case 6: tio.c_cflag |= CS6; break;
        case 7: tio.c_cflag |= CS7; break;
        default: tio.c_cflag |= CS8; break;
    }
    if (parity == kOddParity) tio.c_cflag |= PARENB | PARODD;
    if (parity == kEvenParity) tio.c_cflag |= PARENB;
    if (stopBits != kOneStopBit) tio.c_cflag |= CSTOPB;

    tio.c_cflag &= ~(CBAUD << IBSHIFT);  // input speed follows the output speed
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    tio.c_cc[VMIN] = 1;
    // Counted in tenths of a second. With VMIN at 1 the timer starts only after the first byte, so
    // a blocking read on a silent line waits without limit.
    tio.c_cc[VTIME] = 10;  // 1000 ms between bytes
    return ioctl(fd, TCSETS2, &tio) == 0;
}

uint32_t ReadSpeed(int fd) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return 0;
    return tio.c_ospeed;
}

bool SpeedMatches(uint32_t asked, uint32_t set) {
    // Subtracts the smaller from the larger, as unsigned values would wrap below zero.
    const uint64_t difference = asked > set ? asked - set : set - asked;
    // Multiplying in 64 bits avoids both overflow and rounding. For 115200 asked, a difference of
    // 2304 gives exactly 115200 and matches; 2305 does not.
    return difference * 50 <= asked;
}

LowLatency RequestLowLatency(int fd) {
    struct serial_struct info {};
    // The current settings are read first so that writing them back changes only the low-latency
    // flag.
    if (ioctl(fd, TIOCGSERIAL, &info) != 0) return LowLatency::kUnsupported;
    info.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &info) == 0 ? LowLatency::kSet : LowLatency::kRefused;
}

}  // namespace LineSettings
