// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CPseudoTerminal.h"
#include "CSerialCom.h"
#include "FakeSystem.h"
#include "LatencyCheck.h"
#include "PortAccess.h"
#include "PortListing.h"
#include "UserText.h"

namespace {

// Two adapters and a simulator's COM link on a machine of the test's making: an FTDI adapter at
// the kernel's default latency, an ACM device, and COM5 in the port directory.
class PortListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ftdi.IsValid() && acm.IsValid() && sim.IsValid());
        system.AddUsb("ttyUSB0", ftdi.SlavePath(), "ftdi_sio", 0x0403, 0x6001, "A50285BI", 16, kFtdiId);
        system.AddUsb("ttyACM0", acm.SlavePath(), "cdc_acm", 0x2e8a, 0x000a, "E6614C", std::nullopt, "");
        ASSERT_TRUE(system.Map().Register(5, sim.SlavePath()));
    }
    std::string Dev(const std::string& name) const { return system.Dev() + "/" + name; }

    static constexpr const char* kFtdiId = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    CPseudoTerminal ftdi, acm, sim;
    FakeSystem system;
};

}  // namespace

// Each port once, in the order COM n finds them (links first), with what sysfs says of it; the
// device list's numbers where no link has taken them.
TEST_F(PortListingTest, ListsEachPortOnceWithItsHardware) {
    // A second link to the FTDI adapter lists it under that number, not twice.
    ASSERT_TRUE(system.Map().Register(7, Dev("ttyUSB0")));
    const std::vector<PortEntry> ports = PortListing::List(system.Map(), system.Sys(), system.ById());
    std::vector<std::string> lines;
    for (const PortEntry& port : ports) lines.push_back(PortListing::Line(port));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         sim.SlavePath() + " COM5 pseudo-terminal",
                         Dev("ttyUSB0") + " COM7 ftdi_sio, USB 0403:6001, serial A50285BI, latency timer 16 ms, " +
                             system.ById() + "/" + kFtdiId,
                         Dev("ttyACM0") + " COM2 cdc_acm, USB 2e8a:000a, serial E6614C",
                     }));
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[1].ttyName, "ttyUSB0");
    EXPECT_EQ(ports[1].hardware.latencyMs, 16);
    EXPECT_FALSE(ports[2].hardware.latencyMs);
    for (const PortEntry& port : ports) EXPECT_EQ(port.whyNot, "") << port.device;  // the test's own ptys
}

// Why a user may not open a device, and the fix that goes with it.
TEST(PortAccessTest, SaysWhyNotAndTheFix) {
    PortAccess::Facts dialout;
    dialout.owner = 0;
    dialout.group = 20;
    dialout.mode = S_IFCHR | 0660;
    dialout.ownerName = "root";
    dialout.groupName = "dialout";
    dialout.user = 1000;
    dialout.processGroups = {1000, 24};
    dialout.accountGroups = {1000, 24};
    struct Case {
        const char* name;
        std::function<void(PortAccess::Facts&)> change;
        std::string why;
    };
    const Case cases[] = {
        {"not in the group", [](auto&) {},
         "only for the group dialout: add yourself with `sudo usermod -aG dialout $USER`, then log out and in again"},
        {"in the group since this login", [](auto& f) { f.processGroups.push_back(20); }, ""},
        {"joined, not logged in again", [](auto& f) { f.accountGroups.push_back(20); },
         "only for the group dialout (you are a member, but this login is older than that: log out and in again)"},
        {"root", [](auto& f) { f.user = 0; }, ""},
        {"the owner", [](auto& f) { f.owner = 1000; }, ""},
        {"open to all", [](auto& f) { f.mode = S_IFCHR | 0666; }, ""},
        {"owner only", [](auto& f) { f.mode = S_IFCHR | 0600; }, "only for its owner root"},
        {"read only", [](auto& f) { f.mode = S_IFCHR | 0444; }, "no read and write permission"},
        {"gone", [](auto& f) { f.exists = false; }, "no such device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortAccess::Facts facts = dialout;
        c.change(facts);
        EXPECT_EQ(PortAccess::Decide(facts), c.why);
    }
}

// A COM number that opens nothing says why, names the COM ports there are and where they lead (or
// that there are none) and points to `vornakctl ports`; the port stays closed.
TEST_F(PortListingTest, AComNumberWithoutAPortNamesThePortsThereAre) {
    namespace fs = std::filesystem;
    // A fallback port folder others may write to: its COM5 link is not used, nor listed.
    const std::string temp = fs::path(system.Ports()).parent_path().string() + "/tmp";
    const std::string shared = temp + "/vornak-" + std::to_string(::getuid());
    fs::create_directories(shared + "/ports");
    ::chmod(shared.c_str(), 0777);
    fs::create_symlink(sim.SlavePath(), shared + "/ports/COM5");
    // A link that takes the number of a device: the device is still named, by its path.
    FakeSystem linked;
    linked.AddUsb("ttyUSB0", ftdi.SlavePath(), "ftdi_sio", 0x0403, 0x6001, "A50285BI", 16, "");
    linked.AddUsb("ttyACM0", acm.SlavePath(), "cdc_acm", 0x2e8a, 0x000a, "E6614C", std::nullopt, "");
    ASSERT_TRUE(linked.Map().Register(1, sim.SlavePath()));
    FakeSystem none;
    const std::string listed = "; `vornakctl ports` lists them with their adapters)";
    const std::string devices = "COM1 = " + Dev("ttyUSB0") + ", COM2 = " + Dev("ttyACM0");
    struct Case {
        const char* name;
        CPortMap map;
        int number;
        std::string reason;
    };
    const Case cases[] = {
        {"links and devices", system.Map(), 9,
         "COM9: no such port (no COM9 link in " + system.Ports() + "; the ports are " + devices + ", COM5 = " +
             sim.SlavePath() + listed},
        {"COM0", system.Map(), 0,
         "COM0: no such port (no COM0 link in " + system.Ports() + "; the ports are " + devices + ", COM5 = " +
             sim.SlavePath() + listed},
        {"a link takes a device's number", linked.Map(), 3,
         "COM3: no such port (no COM3 link in " + linked.Ports() + "; the ports are COM1 = " + sim.SlavePath() +
             ", COM2 = " + linked.Dev() + "/ttyACM0, " + linked.Dev() + "/ttyUSB0" + listed},
        {"the port folder is not used", CPortMap(CPortDirectory::Fallback(temp), system.Dev(), system.Sys()), 5,
         "COM5: no such port (the port folder " + shared + "/ports is not used: " + shared +
             " may be written by others; the ports are " + devices + listed},
        {"no port at all", none.Map(), 1,
         "COM1: no such port (no COM1 link in " + none.Ports() +
             ", and no serial devices at all; `vornakctl ports` lists the ports once an adapter is plugged in)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSerialCom com;
        com.SetPortMap(c.map);
        EXPECT_EQ(com.Open(c.number), 0);
        EXPECT_FALSE(com.IsOpen());
        EXPECT_EQ(com.LastErrno(), ENOENT);
        EXPECT_EQ(com.LastError(), c.reason);
    }
}

// After an open, the adapter's latency timer is read back: above 1 ms it is said once, with the
// fix; reached through a COM number or a stable name, the timer is the adapter's. A device
// without a timer (a pseudo-terminal, an ACM device) says nothing.
TEST_F(PortListingTest, TheLatencyTimerIsReadBackAfterTheOpen) {
    using Result = LatencyCheck::Report::Result;
    const std::string timer = system.Sys() + "/bus/usb-serial/devices/ttyUSB0/latency_timer";
    struct Case {
        const char* name;
        std::string path;  // opened
        int latencyMs;
        Result result;
    };
    const Case cases[] = {
        {"the default 16 ms", Dev("ttyUSB0"), 16, Result::kHigh},
        {"by its stable name", system.ById() + "/" + kFtdiId, 16, Result::kHigh},
        {"lowered", Dev("ttyUSB0"), 1, Result::kLow},
        {"an ACM device", Dev("ttyACM0"), 16, Result::kNoTimer},
        {"the simulator's COM link", system.Ports() + "/COM5", 16, Result::kNoTimer},
    };
    CSerialCom com;
    com.SetBaudRate(115200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.SetLatency("ttyUSB0", c.latencyMs);
        ASSERT_EQ(com.OpenPath(c.path), 1) << com.LastError();
        EXPECT_EQ(com.DevicePath(), c.path);
        // A pseudo-terminal has no serial settings: the low-latency request is not supported.
        EXPECT_EQ(com.LowLatency(), LineSettings::LowLatency::kUnsupported);
        const LatencyCheck::Report report = LatencyCheck::AfterOpen(com.DevicePath(), com.LowLatency(), system.Sys());
        com.Close();
        EXPECT_EQ(report.result, c.result);
        if (c.result == Result::kHigh) {
            EXPECT_EQ(report.timerMs, 16);
            EXPECT_EQ(report.text, c.path + ": the adapter's latency timer is 16 ms after the open, not 1 ms (every answer "
                                            "may come up to that much later). Fix: install Vornak's udev rule "
                                            "(60-vornak.rules, in the package) and plug the adapter in again, or "
                                            "once: echo 1 | sudo tee " + timer);
        } else {
            EXPECT_EQ(report.text, "");
        }
    }
    // A driver that refused the request is named too.
    const auto refused = LatencyCheck::AfterOpen(Dev("ttyUSB0"), LineSettings::LowLatency::kRefused, system.Sys());
    EXPECT_NE(refused.text.find("; the driver refused the low-latency request. Fix:"), std::string::npos)
        << refused.text;
}

// In the GUI's Chinese, the port list, the reasons a user may not open a port and why an open
// failed are Chinese (vornakctl, English, is the tests above); paths and names stay as they are.
TEST_F(PortListingTest, SaysItInChineseForTheGuisLanguage) {
    UserText::SetChinese(true);
    const std::vector<PortEntry> ports = PortListing::List(system.Map(), system.Sys(), system.ById());
    PortEntry locked = ports.at(1);
    PortAccess::Facts facts;
    facts.group = 20;
    facts.mode = S_IFCHR | 0660;
    facts.groupName = "dialout";
    facts.user = 1000;
    locked.whyNot = PortAccess::Decide(facts);
    const std::string line = PortListing::Line(locked), pty = PortListing::Line(ports.at(0));
    const std::string notAPort = ::testing::TempDir() + "not-a-port";
    std::fclose(std::fopen(notAPort.c_str(), "w"));
    CSerialCom file, missing, unnumbered;
    file.OpenPath(notAPort);
    missing.OpenPath("/dev/no-such-adapter");
    unnumbered.SetPortMap(system.Map());
    unnumbered.Open(9);
    UserText::SetChinese(false);
    std::remove(notAPort.c_str());
    EXPECT_EQ(pty, sim.SlavePath() + " COM5 伪终端");
    const std::string english = PortListing::Line(ports.at(1));
    const std::string com = english.substr(0, english.find(" ftdi_sio"));
    EXPECT_EQ(line, com + " ftdi_sio，USB 0403:6001，序列号 A50285BI，延迟定时器 16 毫秒，" + system.ById() + "/" + kFtdiId +
                        "；无权访问：仅限 dialout 组：用 `sudo usermod -aG dialout $USER` 把自己加入该组，然后注销并重新登录");
    EXPECT_EQ(file.LastError(), notAPort + ": 不是串口");
    EXPECT_EQ(missing.LastError(), "/dev/no-such-adapter: 没有那个文件或目录");
    EXPECT_EQ(unnumbered.LastError(), "COM9：没有这个串口（" + system.Ports() + " 中没有 COM9 链接；现有的串口：COM1 = " +
                                          Dev("ttyUSB0") + "，COM2 = " + Dev("ttyACM0") + "，COM5 = " + sim.SlavePath() +
                                          "；`vornakctl ports` 可列出这些串口及其适配器）");
}
