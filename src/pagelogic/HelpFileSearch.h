#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the user manual is looked for, in this order: the file in the current directory (where
// the program has always looked), the help folder beside the program (the build puts it there),
// then vornak/help in each data folder (an installation's <prefix>/share, the XDG data folders).
namespace HelpFileSearch {

// The manual's file name for the language flag (0 English, anything else Chinese).
std::string FileName(int languageFlag);

std::vector<std::filesystem::path> Candidates(const std::filesystem::path& currentDir,
                                              const std::filesystem::path& programDir,
                                              const std::vector<std::filesystem::path>& dataDirs,
                                              const std::string& fileName);

// The first candidate that is a file (or a link to one); empty when there is none.
std::filesystem::path Find(const std::vector<std::filesystem::path>& candidates);

}  // namespace HelpFileSearch
