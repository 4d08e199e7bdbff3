// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl backup ID FILE` and `vornakctl restore ID FILE` (see BackupFile for the file).
//
// Restore checks the whole file and the servo's model before it writes anything; then it writes
// every register but status_return_level, baud_rate and id, then those three in that order (the
// port follows the new rate), reads everything back at the new ID and rate and names each
// register that differs.
namespace CtlBackup {

int Backup(CtlContext& ctx, const std::vector<std::string>& args);
// Before the port opens: reads and checks the backup file into inputs; an error line and its exit
// code for a file refused.
int CheckRestore(const CtlOptions& options, const std::vector<std::string>& args, CtlInputs& inputs, CtlOutput& output);
int Restore(CtlContext& ctx, const std::vector<std::string>& args);

}  // namespace CtlBackup
