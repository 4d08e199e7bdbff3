// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the program looks for the files it does not carry inside: the user manual and the English
// resource pack. Beside the program first (the build puts them there), then vornak/ in each data
// folder (an installation's <prefix>/share, the XDG data folders).
namespace DataFileSearch {

// The manual's file name for the language flag (0 English, anything else Chinese).
std::string ManualName(int languageFlag);

// The manual: in the current directory (where the program has always looked), in help/ beside
// the program, then in vornak/help/ of each data folder.
std::vector<std::filesystem::path> ManualCandidates(
    const std::filesystem::path& currentDir, const std::filesystem::path& programDir,
    const std::vector<std::filesystem::path>& dataDirs, const std::string& fileName);

// The English pack EnDll.rcc: beside the program, then in vornak/ of each data folder.
std::vector<std::filesystem::path> PackCandidates(
    const std::filesystem::path& programDir, const std::vector<std::filesystem::path>& dataDirs);

// The first candidate that is a file (or a link to one); empty when there is none.
std::filesystem::path Find(const std::vector<std::filesystem::path>& candidates);

}  // namespace DataFileSearch
