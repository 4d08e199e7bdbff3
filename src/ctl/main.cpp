// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "CtlRun.h"
#include "CtlSignals.h"

// Runs vornakctl with the signal thread installed first, so that it outlives the whole command.
int main(int argc, char** argv) {
    const std::jthread signals = CtlSignals::Install();
    return RunCtl(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
