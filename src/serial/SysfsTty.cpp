// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysfsTty.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace SysfsTty {

// Decides from sysfs entries alone whether a port is real, going by the type number first and by
// the driver link's name otherwise.
bool HasUart(const std::string& sysfsRoot, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path tty = fs::path(sysfsRoot) / "class" / "tty" / name;
    struct stat st {};
    if (::stat((tty / "device").c_str(), &st) != 0) return false;
    if (std::ifstream typeFile(tty / "type"); typeFile) {
        long type = 0;
        // A type file that opens but holds no number falls through to the driver check.
        if (typeFile >> type) return type != 0;
    }
    std::error_code ec;
    const fs::path driver = fs::read_symlink(tty / "device" / "driver", ec);
    return !ec && driver.filename() != "serial8250";
}

}  // namespace SysfsTty
