// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "CPortMap.h"

// Why "COM n" opens nothing, for the user (the GUI's language, English in vornakctl): no link of
// that number in the port directory (or why the directory is not used), then the COM ports there
// are with the devices they lead to (and by path the devices whose number a link has taken), or
// that there are none, and `vornakctl ports` for the rest.
namespace NoSuchCom {

// "COM9: no such port (no COM9 link in DIR; the ports are COM1 = /dev/ttyUSB0, COM5 = /dev/pts/3;
// `vornakctl ports` lists them with their adapters)".
std::string Reason(const CPortMap& map, int number);

}  // namespace NoSuchCom
