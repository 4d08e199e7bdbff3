#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
