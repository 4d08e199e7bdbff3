// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "CtlRun.h"

// Skips the program's name and returns RunCtl's exit code.
int main(int argc, char** argv) {
    return RunCtl(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
