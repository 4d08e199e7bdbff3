# SPDX-License-Identifier: GPL-3.0-or-later
# The .deb, built by `cmake --build <build folder> --target package` (tools/package also runs
# lintian on it). Its Depends come from the programs' shared libraries (dpkg-shlibdeps) plus what
# they load at run time: Qt's platform plugins and a font for the English texts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornak)
set(CPACK_PACKAGE_VENDOR "The Vornak developers")
set(CPACK_PACKAGE_CONTACT "Vornak developers <maintainers@users.noreply.c-seed-6c9b43df.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set up, test and update smart servos on a serial bus")
# The long description below the summary line; CPack indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Vornak opens a serial port, searches the half-duplex bus for smart servos
and works on the servo picked from the list: live readings and drive,
limits, curves, demonstrations, firmware upload over XMODEM-CRC and version
query. vornakctl does the same from the command line, for scripts and test
benches: scan, read, write, back up, restore, flash and watch the packets.

A simulated servo bus comes with it: vornak --simulate runs one inside the
program, and vornak-sim offers one behind a pseudo-terminal to any serial
tool.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
# Chinese texts (without the English pack, and the Chinese manual); the desktop's browser for the manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
