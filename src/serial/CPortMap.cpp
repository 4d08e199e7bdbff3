#include "CPortMap.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A ttyS device node exists for every possible 8250 port; only those with a known UART type
// have a port behind them.
bool UartPresent(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct serial_struct info {};
    bool present = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return present;
}

// Devices named prefix<digits> in dir, in natural number order.
std::vector<std::string> NumberedDevices(const std::string& dir, const std::string& prefix) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), ::isdigit) || digits.size() > 9) continue;
        found.emplace_back(std::stoul(digits), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found) paths.push_back(path);
    return paths;
}

}  // namespace

CPortMap::CPortMap() : CPortMap(DefaultPortDirectory(), "/dev", UartPresent) {}

CPortMap::CPortMap(std::string portDirectory, std::string deviceDirectory, HasHardware hasHardware)
    : m_portDirectory(std::move(portDirectory)),
      m_deviceDirectory(std::move(deviceDirectory)),
      m_hasHardware(std::move(hasHardware)) {}

std::string CPortMap::DefaultPortDirectory() {
    if (const char* dir = std::getenv("VORNAK_PORT_DIR"); dir && *dir) return dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return std::string(run) + "/vornak/ports";
    return "/tmp/vornak-" + std::to_string(::getuid()) + "/ports";
}

std::string CPortMap::LinkPath(int n) const { return m_portDirectory + "/COM" + std::to_string(n); }

std::string CPortMap::Resolve(int n) const {
    struct stat st {};
    std::string link = LinkPath(n);
    if (::lstat(link.c_str(), &st) == 0) return link;
    if (n < 1) return "";
    std::vector<std::string> devices = Devices();
    return static_cast<size_t>(n) <= devices.size() ? devices[n - 1] : "";
}

std::vector<std::string> CPortMap::Devices() const {
    std::vector<std::string> devices = NumberedDevices(m_deviceDirectory, "ttyUSB");
    for (auto& path : NumberedDevices(m_deviceDirectory, "ttyACM")) devices.push_back(path);
    for (auto& path : NumberedDevices(m_deviceDirectory, "ttyS"))
        if (m_hasHardware(path)) devices.push_back(path);
    return devices;
}

bool CPortMap::Register(int n, const std::string& target) const {
    std::error_code ec;
    fs::create_directories(m_portDirectory, ec);
    if (ec) {
        errno = ec.value();
        return false;
    }
    std::string link = LinkPath(n);
    std::string temp = link + ".new" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    if (::symlink(target.c_str(), temp.c_str()) != 0) return false;
    if (::rename(temp.c_str(), link.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    return true;
}

void CPortMap::Unregister(int n) const { ::unlink(LinkPath(n).c_str()); }
