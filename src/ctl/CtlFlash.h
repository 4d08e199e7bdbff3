// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl flash ID FILE`: the firmware file read whole (FirmwareFile), the servo restarted into
// its boot loader (BOOT at its rate, the port reopened at the boot loader's rate once the packet
// is on the line), the download requests, and the XMODEM-CRC upload by the GUI's own engine
// (CXmodemUpload) with its pacing. A progress bar on a terminal, a line per block otherwise.
// Exit: 0 uploaded, 1 a file refused, 2 no boot loader answered, 5 the upload failed.
namespace CtlFlash {

// Before the port opens: reads the image into inputs; an error line and its exit code for a file
// refused.
int Check(const std::vector<std::string>& args, CtlInputs& inputs, CtlOutput& output);
int Run(CtlContext& ctx, const std::vector<std::string>& args);

}  // namespace CtlFlash
