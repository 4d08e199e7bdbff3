// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CtlInputs.h"

// vornakctl as a function: parses the command line (without the program name), opens the bus,
// runs the command and returns the exit code. The program's main and the tests call it.
int RunCtl(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The same on another system's ports, sysfs and stable names (tests).
int RunCtl(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, const CtlSystem& system);
