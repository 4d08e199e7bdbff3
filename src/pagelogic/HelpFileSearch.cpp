/*
 * Builds the list of paths where the manual may lie and picks the first that is a regular file.
 * The functions chain: FileName turns the language flag into a name, Candidates turns the name
 * into paths, Find tests them in list order.
 */
#include "HelpFileSearch.h"

namespace HelpFileSearch {

namespace fs = std::filesystem;

std::string FileName(int languageFlag) {
    return languageFlag == 0 ? "Vornak_help.html" : "Vornak_help_zh.html";
}

std::vector<fs::path> Candidates(const fs::path& currentDir, const fs::path& programDir,
                                 const std::vector<fs::path>& dataDirs, const std::string& fileName) {
    std::vector<fs::path> candidates{currentDir / fileName, programDir / "help" / fileName};
    for (const fs::path& dir : dataDirs) candidates.push_back(dir / "vornak" / "help" / fileName);
    return candidates;
}

fs::path Find(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        std::error_code error;  // an unreadable folder is a place without the file
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

}  // namespace HelpFileSearch
