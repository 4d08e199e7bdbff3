// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "CPortMap.h"

namespace fs = std::filesystem;

class PortMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vornak-portmap-XXXXXX";
        m_root = ::mkdtemp(pattern);
        fs::create_directories(m_root + "/dev");
    }
    void TearDown() override { fs::remove_all(m_root); }
    void Device(const std::string& name) { std::ofstream(m_root + "/dev/" + name).put('x'); }
    CPortMap Map(CPortMap::HasHardware hw = [](const std::string&) { return true; }) {
        return CPortMap(m_root + "/ports", m_root + "/dev", std::move(hw));
    }
    std::string Dev(const std::string& name) { return m_root + "/dev/" + name; }

    std::string m_root;
};

TEST_F(PortMapTest, DevicesAreNumberedByKindThenNaturalOrder) {
    for (auto name : {"ttyS1", "ttyACM0", "ttyUSB10", "ttyUSB2", "ttyS0", "ttyUSBx", "tty0"})
        Device(name);
    auto map = Map([this](const std::string& path) { return path == Dev("ttyS1"); });
    std::vector<std::string> expected{Dev("ttyUSB2"), Dev("ttyUSB10"), Dev("ttyACM0"), Dev("ttyS1")};
    EXPECT_EQ(map.Devices(), expected);
    EXPECT_EQ(map.Resolve(1), Dev("ttyUSB2"));
    EXPECT_EQ(map.Resolve(4), Dev("ttyS1"));
    EXPECT_EQ(map.Resolve(5), "");
    EXPECT_EQ(map.Resolve(0), "");
}

TEST_F(PortMapTest, RegisteredLinkComesBeforeTheDeviceList) {
    Device("ttyUSB0");
    auto map = Map();
    ASSERT_TRUE(map.Register(1, "/dev/null"));
    EXPECT_EQ(map.Resolve(1), m_root + "/ports/COM1");
    EXPECT_EQ(fs::read_symlink(map.Resolve(1)), "/dev/null");

    ASSERT_TRUE(map.Register(1, "/dev/zero"));  // replaces the older link
    EXPECT_EQ(fs::read_symlink(map.Resolve(1)), "/dev/zero");

    map.Unregister(1);
    EXPECT_EQ(map.Resolve(1), Dev("ttyUSB0"));
}

TEST_F(PortMapTest, DefaultDirectoryFollowsTheEnvironment) {
    ::setenv("VORNAK_PORT_DIR", "/somewhere/ports", 1);
    EXPECT_EQ(CPortMap::DefaultPortDirectory(), "/somewhere/ports");
    ::unsetenv("VORNAK_PORT_DIR");
    ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    EXPECT_EQ(CPortMap::DefaultPortDirectory(), "/run/user/7/vornak/ports");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(CPortMap::DefaultPortDirectory(),
              "/tmp/vornak-" + std::to_string(::getuid()) + "/ports");
}

namespace {

// How a ttyS port looks in sysfs.
struct SysfsPort {
    const char* name;
    bool device;         // class/tty/<name>/device exists
    const char* driver;  // the device's driver link names it; null: no link
    const char* type;    // class/tty/<name>/type; null: no such file
};

void MakeSysfsPort(const fs::path& sysfs, const SysfsPort& port) {
    const fs::path tty = sysfs / "class" / "tty" / port.name;
    fs::create_directories(tty);
    if (port.type) std::ofstream(tty / "type") << port.type << '\n';
    if (!port.device) return;
    // As the kernel does it: device is a link into the device tree, driver one into the bus.
    const fs::path device = sysfs / "devices" / (std::string(port.name) + "-port");
    fs::create_directories(device);
    fs::create_directory_symlink(device, tty / "device");
    if (port.driver)
        fs::create_directory_symlink(sysfs / "bus" / "drivers" / port.driver, device / "driver");
}

}  // namespace

// Which ttyS ports count comes from sysfs alone: the device nodes are never opened (an open
// raises DTR and RTS on someone else's port, and fails for busy or forbidden ones, which would
// renumber the rest). inotify sees every open of a node in the device folder.
TEST_F(PortMapTest, TtySPortsAreCountedFromSysfsWithoutOpeningThem) {
    const SysfsPort ports[] = {
        {"ttyS0", true, "serial", "4"},           // a 16550A on its own driver
        {"ttyS1", true, "serial8250", "0"},       // a placeholder: no UART behind it
        {"ttyS2", false, nullptr, "4"},           // no device
        {"ttyS3", true, "serial8250", "4"},       // a UART the placeholder driver found
        {"ttyS4", true, "port", "0"},             // newer kernels' driver name, no UART
        {"ttyS5", true, "dw-apb-uart", nullptr},  // no type file: any real driver
        {"ttyS6", true, "serial8250", nullptr},   // no type file, the placeholder
        {"ttyS7", true, nullptr, nullptr},        // no type file, no driver
    };
    const fs::path sysfs = m_root + "/sys";
    for (const SysfsPort& port : ports) {
        MakeSysfsPort(sysfs, port);
        ASSERT_EQ(::mkfifo(Dev(port.name).c_str(), 0600), 0);
    }
    ASSERT_EQ(::mkfifo(Dev("ttyUSB0").c_str(), 0600), 0);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (m_root + "/dev").c_str(), IN_OPEN), 0);
    CPortMap map(m_root + "/ports", m_root + "/dev", sysfs.string());
    const std::vector<std::string> expected{Dev("ttyUSB0"), Dev("ttyS0"), Dev("ttyS3"),
                                            Dev("ttyS5")};
    EXPECT_EQ(map.Devices(), expected);
    EXPECT_EQ(map.Resolve(2), Dev("ttyS0"));
    EXPECT_EQ(map.Resolve(4), Dev("ttyS5"));
    EXPECT_EQ(map.Resolve(5), "");

    alignas(inotify_event) char events[4096];
    std::vector<std::string> opened;
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                opened.emplace_back(event->name);  // the folder's own listing has none
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_TRUE(opened.empty()) << opened.front();
}

// The port folder in the shared temporary folder is used only while it and its parent are real
// folders of this user that no one else may write to: otherwise a COMn link there is not followed
// and nothing is registered there.
TEST_F(PortMapTest, AFallbackPortFolderOthersCouldWriteIsRefused) {
    const std::string base = m_root + "/tmp/vornak-" + std::to_string(::getuid());
    struct Case {
        const char* name;
        std::function<void()> spoil;  // null: the folders as Register makes them
        bool needsRoot;
    };
    const Case cases[] = {
        {"private", nullptr, false},
        {"parent writable by all", [&] { fs::permissions(base, fs::perms::all); }, false},
        {"folder writable by the group",
         [&] { fs::permissions(base + "/ports", fs::perms::group_write, fs::perm_options::add); },
         false},
        {"parent a link to a private folder",
         [&] {
             fs::rename(base, m_root + "/elsewhere");
             fs::create_directory_symlink(m_root + "/elsewhere", base);
         },
         false},
        {"folder of another user",
         [&] { ASSERT_EQ(::chown((base + "/ports").c_str(), 65534, 65534), 0); }, true},
    };
    Device("ttyUSB0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a folder away
        fs::remove_all(m_root + "/tmp");
        fs::remove_all(m_root + "/elsewhere");
        fs::create_directories(m_root + "/tmp");
        CPortMap map(CPortDirectory::Fallback(m_root + "/tmp"), m_root + "/dev", m_root + "/sys");
        EXPECT_EQ(map.PortDirectory(), base + "/ports");
        ASSERT_TRUE(map.Register(1, "/dev/null")) << std::strerror(errno);
        EXPECT_EQ(fs::status(base).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::status(base + "/ports").permissions() & fs::perms::all, fs::perms::owner_all);
        if (!c.spoil) {
            EXPECT_EQ(map.Resolve(1), base + "/ports/COM1");
            EXPECT_EQ(map.PortDirectoryProblem(), "");
            continue;
        }
        c.spoil();
        EXPECT_NE(map.PortDirectoryProblem(), "");
        EXPECT_EQ(map.Resolve(1), Dev("ttyUSB0"));  // the planted COM1 is not followed
        errno = 0;
        EXPECT_FALSE(map.Register(2, "/dev/null"));
        EXPECT_EQ(errno, EPERM);
        EXPECT_FALSE(fs::is_symlink(base + "/ports/COM2"));
    }
}
