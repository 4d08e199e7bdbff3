#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A servo boot loader stand-in for Vornak's uploader, built on python3-xmodem's receiver, an
XMODEM-CRC implementation written independently of Vornak.

Usage: xmodem_receive.py OUT_FILE
Makes a pseudo-terminal pair and prints the slave's path on the first line of stdout; the
program under test opens that path as its serial port. Every block's 128 data bytes, as the
receiver accepted them, go to OUT_FILE. Exits 0 when the upload ended with EOT, 1 otherwise.
The line stays open until standard input ends: closing the master hangs the slave up, and the
kernel then drops what the program under test has not read yet (the ACK to EOT among it).

The two sides open the exchange differently, and this script bridges them:
- Our uploader opens it: it sends download request bytes 'd' (0x64) and counts the requests
  that saw a 'C' (0x43) in answer; only after three such answers does it send block 1.
- python3-xmodem's receiver opens it too: recv() sends 'C' on its own (the CRC-mode start
  request) and then waits for SOH, repeating the 'C' each time its wait runs out.
So until the first SOH after a 'd' arrives the bridge answers each 'd' with exactly one 'C' (what
a boot loader does) and hides the 'd' bytes, and whatever came before them, from the receiver; the
receiver's own start 'C's are swallowed, because an unasked 'C' would count as an answer on our side. From the first SOH on,
bytes pass through unchanged both ways, and the receiver alone checks block numbers, their
complements and the CRCs, and answers ACK or NAK.
"""
import os
import select
import sys
import tty

from xmodem import XMODEM, CRC, SOH

TIMEOUT = 10  # seconds without a byte before the receiver gives up


def main():
    out_path = sys.argv[1]
    master, slave = os.openpty()
    tty.setraw(slave)  # kept open, so the master never reads end-of-file between opens
    print(os.ttyname(slave), flush=True)

    asked = False  # a download request 'd' has been answered
    started = False  # the first SOH after it has arrived

    def getc(size, timeout=1):
        nonlocal asked, started
        data = b""
        while len(data) < size:
            if not select.select([master], [], [], timeout)[0]:
                return None
            byte = os.read(master, 1)
            if not started:
                if byte == b"d":
                    os.write(master, CRC)
                    asked = True
                    continue
                if byte != SOH or not asked:  # a restart packet before the requests holds 0x01
                    continue
                started = True
            data += byte
        return data

    def putc(data, timeout=1):
        if not started and data == CRC:
            return len(data)
        return os.write(master, data)

    with open(out_path, "wb") as stream:
        received = XMODEM(getc, putc).recv(stream, crc_mode=1, retry=3, timeout=TIMEOUT, quiet=True)
    sys.stdin.read()
    os.close(master)
    os.close(slave)
    return 0 if received is not None else 1


if __name__ == "__main__":
    sys.exit(main())
