#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Uploads a file to a simulated servo's boot loader with python3-xmodem, an XMODEM-CRC sender
written independently of Vornak.

Usage: xmodem_send.py DEVICE FILE
Opens DEVICE at 9600 baud, sends the download request 'd' (the boot loader's 'C' answer starts
the sender in CRC mode), sends FILE and exits 0 when every block and the EOT were acknowledged.
"""
import os
import select
import sys
import termios
import tty

from xmodem import XMODEM


def main():
    device, path = sys.argv[1:3]
    fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attributes = termios.tcgetattr(fd)
    attributes[4] = attributes[5] = termios.B9600
    termios.tcsetattr(fd, termios.TCSANOW, attributes)

    def getc(size, timeout=1):
        data = b""
        while len(data) < size:
            if not select.select([fd], [], [], timeout)[0]:
                return None
            data += os.read(fd, size - len(data))
        return data

    def putc(data, timeout=1):
        return os.write(fd, data)

    os.write(fd, b"d")
    with open(path, "rb") as stream:
        ok = XMODEM(getc, putc).send(stream, retry=5, quiet=True)
    os.close(fd)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
