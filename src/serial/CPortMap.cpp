// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPortMap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "SysfsTty.h"

namespace fs = std::filesystem;

namespace {

// Devices named prefix<digits> in dir, in natural number order.
std::vector<std::string> NumberedDevices(const std::string& dir, const std::string& prefix) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code ec;
    // A folder that can't be opened sets ec and gives an empty loop, so the caller gets an empty
    // list.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        // Nine digits at most keep std::stoul here and std::stoi in Links within range. The digit
        // check also skips the temporary links of Register, such as COM3.new4711.
        if (!std::all_of(digits.begin(), digits.end(), ::isdigit) || digits.size() > 9) continue;
        found.emplace_back(std::stoul(digits), entry.path().string());
    }
    // Pairs compare by number first, so ttyUSB2 comes before ttyUSB10, which sorting by name would
    // reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found) paths.push_back(path);
    return paths;
}

}  // namespace

CPortMap::CPortMap() : CPortMap(CPortDirectory::Default(), "/dev", "/sys") {}

CPortMap::CPortMap(CPortDirectory portDirectory, std::string deviceDirectory, std::string sysfsRoot)
    : CPortMap(std::move(portDirectory), std::move(deviceDirectory),
               [sysfsRoot = std::move(sysfsRoot)](const std::string& devicePath) {
                   return SysfsTty::HasUart(sysfsRoot, fs::path(devicePath).filename().string());
               }) {}

CPortMap::CPortMap(CPortDirectory portDirectory, std::string deviceDirectory,
                   HasHardware hasHardware)
    : m_portDirectory(std::move(portDirectory)),
      m_deviceDirectory(std::move(deviceDirectory)),
      m_hasHardware(std::move(hasHardware)) {}

std::string CPortMap::DefaultPortDirectory() { return CPortDirectory::Default().Path(); }

std::string CPortMap::LinkPath(int n) const {
    return m_portDirectory.Path() + "/COM" + std::to_string(n);
}

std::string CPortMap::Resolve(int n) const {
    struct stat st {};
    std::string link = LinkPath(n);
    // lstat looks at the link itself, so a COMn whose target is gone still counts and the number
    // does not slip to some other device in the list. The link's own path is returned, not its
    // target.
    if (::lstat(link.c_str(), &st) == 0 && m_portDirectory.Problem().empty()) return link;
    if (n < 1) return "";
    std::vector<std::string> devices = Devices();
    return static_cast<size_t>(n) <= devices.size() ? devices[n - 1] : "";
}

// The group order is part of the numbering: with ttyUSB0, ttyUSB3 and ttyACM0 present, COM 3 is
// devices[2], ttyACM0. A device added to an earlier group shifts the numbers after it.
std::vector<std::string> CPortMap::Devices() const {
    std::vector<std::string> devices = NumberedDevices(m_deviceDirectory, "ttyUSB");
    for (auto& path : NumberedDevices(m_deviceDirectory, "ttyACM")) devices.push_back(path);
    for (auto& path : NumberedDevices(m_deviceDirectory, "ttyS"))
        if (m_hasHardware(path)) devices.push_back(path);
    return devices;
}

std::vector<std::pair<int, std::string>> CPortMap::Links() const {
    std::vector<std::pair<int, std::string>> links;
    if (!m_portDirectory.Problem().empty()) return links;
    for (const std::string& path : NumberedDevices(m_portDirectory.Path(), "COM")) {
        std::error_code ec;
        fs::path target = fs::read_symlink(path, ec);
        // Entries that are not symlinks end here.
        if (ec) continue;
        // A relative target counts from the link's folder, not from the working directory of the
        // process.
        if (target.is_relative()) target = fs::path(m_portDirectory.Path()) / target;
        links.emplace_back(std::stoi(fs::path(path).filename().string().substr(3)), target.string());
    }
    return links;
}

bool CPortMap::Register(int n, const std::string& target) const {
    if (!m_portDirectory.Create()) return false;
    std::string link = LinkPath(n);
    // The link is built under a name of this process and then renamed over COMn, so a reader finds
    // the old link or the new one, never a gap. A leftover of that name would make symlink fail,
    // hence the unlink first.
    std::string temp = link + ".new" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    if (::symlink(target.c_str(), temp.c_str()) != 0) return false;
    if (::rename(temp.c_str(), link.c_str()) != 0) {
        // The clean-up may change errno, which the caller reads for the cause of the failed
        // rename.
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    return true;
}

void CPortMap::Unregister(int n) const { ::unlink(LinkPath(n).c_str()); }

bool CPortMap::Unregister(int n, const std::string& target) const {
    std::error_code ec;
    // The comparison is with the link's stored text, so target must be spelled as it was given to
    // Register. Testing ec keeps a failed read, which yields an empty path, from matching an empty
    // target.
    if (fs::read_symlink(LinkPath(n), ec) != target || ec) return false;
    return ::unlink(LinkPath(n).c_str()) == 0;
}
