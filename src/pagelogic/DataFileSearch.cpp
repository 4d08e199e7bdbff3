// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataFileSearch.h"

namespace DataFileSearch {

namespace fs = std::filesystem;

namespace {

// vornak/<relative> in each data folder, appended to candidates.
void AddDataPlaces(std::vector<fs::path>& candidates, const std::vector<fs::path>& dataDirs,
                   const fs::path& relative) {
    // Keeps the order of the data folders, which is also their priority in Find.
    for (const fs::path& dir : dataDirs) candidates.push_back(dir / "vornak" / relative);
}

}  // namespace

std::string ManualName(int languageFlag) {
    return languageFlag == 0 ? "Vornak_help.html" : "Vornak_help_zh.html";
}

std::vector<fs::path> ManualCandidates(const fs::path& currentDir, const fs::path& programDir,
                                       const std::vector<fs::path>& dataDirs,
                                       const std::string& fileName) {
    // The order is the priority, since Find takes the first hit: a manual in the current directory
    // hides the others. The file name should be relative, because joining an absolute path with /
    // discards the folder before it.
    std::vector<fs::path> candidates{currentDir / fileName, programDir / "help" / fileName};
    AddDataPlaces(candidates, dataDirs, fs::path("help") / fileName);
    return candidates;
}

std::vector<fs::path> PackCandidates(const fs::path& programDir,
                                     const std::vector<fs::path>& dataDirs) {
    const fs::path pack = "EnDll.rcc";
    std::vector<fs::path> candidates{programDir / pack};
    AddDataPlaces(candidates, dataDirs, pack);
    return candidates;
}

fs::path Find(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        std::error_code error;  // an unreadable folder is a place without the file
        // With the error code the call returns false instead of throwing, so the search moves on
        // to the next place. A directory of the same name doesn't count.
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    // Callers must test for the empty path before opening it.
    return {};
}

}  // namespace DataFileSearch
