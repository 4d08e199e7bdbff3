// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <vector>

// The folders the program's data files are looked for in (see DataFileSearch).
namespace ProgramFolders {

// The folder of the running program.
std::filesystem::path Program();

// <prefix>/share beside the program's bin folder (where an installation puts them), then the XDG
// data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
std::vector<std::filesystem::path> Data();

}  // namespace ProgramFolders
