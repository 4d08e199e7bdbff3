// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl flash ID FILE`: the firmware file read whole (FirmwareFile), the servo restarted into
// its boot loader (BOOT at its rate, the port reopened at the boot loader's rate once the packet
// is on the line), the download requests, and the XMODEM-CRC upload by the GUI's own engine
// (CXmodemUpload) with its pacing. A progress bar on a terminal, a line per block otherwise.
// `vornakctl flash --recover FILE`: for a servo whose application no longer starts, download
// requests every 50 ms at the boot loader's rate while the user switches it off and on
// (CFirmwareRecovery, a countdown, Ctrl+C cancels), then the same upload.
// Exit: 0 uploaded, 1 a file refused, 2 no boot loader answered, 5 the upload failed.
namespace CtlFlash {

// Before the port opens: the arguments (ID FILE, or FILE with --recover) and the image read into
// inputs; an error line and its exit code for what is refused.
int Check(const CtlOptions& options, const std::vector<std::string>& args, CtlInputs& inputs, CtlOutput& output);
int Run(CtlContext& ctx, const std::vector<std::string>& args);

}  // namespace CtlFlash
