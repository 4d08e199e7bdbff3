// SPDX-License-Identifier: GPL-3.0-or-later
// vornakctl's command line before and around the port: help, version, words it does not know,
// files refused before the port opens, the port list, the latency line and the permission hint.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "CPseudoTerminal.h"
#include "CtlFixture.h"
#include "CtlHelp.h"
#include "CtlProgram.h"
#include "FakeSystem.h"

namespace {

class CtlCommandLineTest : public CtlFixture {};

CtlOutcome RunWith(const std::vector<std::string>& arguments, const CtlSystem& system = {}) {
    std::ostringstream out, err;
    const int exit = RunCtl(arguments, out, err, system);
    return {exit, out.str(), err.str()};
}

}  // namespace

// Help and version need no port; a word that is no command is refused before any port is
// touched (the port named here does not exist: a port error would be exit 3).
TEST(CtlCommandLine, HelpVersionAndWordsItDoesNotKnow) {
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string out;  // the start of standard output
        std::string err;  // standard error, whole
    };
    const CtlHelp::Topic& scan = *CtlHelp::Find("scan");
    const std::string scanPage = CtlHelp::Page(scan);
    const Case cases[] = {
        {{"--help"}, 0, CtlHelp::Overview(), ""},
        {{"help"}, 0, CtlHelp::Overview(), ""},
        {{"help", "scan"}, 0, scanPage, ""},
        {{"scan", "--help"}, 0, scanPage, ""},
        {{"--port", "/nonexistent", "flash", "-h"}, 0, CtlHelp::Page(*CtlHelp::Find("flash")), ""},
        {{"--version"}, 0, "vornakctl " VORNAK_VERSION "\n", ""},
        {{"help", "frobnicate"}, 1, "", "vornakctl: no command frobnicate (try vornakctl help)\n"},
        {{"--port", "/nonexistent", "foo"}, 1, "", "vornakctl: unknown command foo (try vornakctl help)\n"},
        {{"foo"}, 1, "", "vornakctl: unknown command foo (try vornakctl help)\n"},
        {{"--port", "/nonexistent", "ping", "300"}, 1, "", "vornakctl: not a servo ID (0..253): 300\n"},
        {{"--port", "/nonexistent", "ping"}, 1, "", "vornakctl: usage: vornakctl ping ID (vornakctl help ping)\n"},
        {{"ping", "1"}, 1, "", "vornakctl: no port: give --port COMn|PATH (see vornakctl ports) or --simulate\n"},
        {{"--port", "/dev/ttyUSB0", "--simulate", "ping", "1"}, 1, "",
         "vornakctl: --port and --simulate (or --sim-servo) exclude each other\n"},
        {{"--sim-servo", "300@1", "ping", "1"}, 1, "", "vornakctl: --sim-servo: 300@1: ID must be 0..253\n"},
        {{"--port", "/nonexistent", "ping", "1"}, 3, "", "vornakctl: /nonexistent: No such file or directory\n"},
        {{"registers", "extra"}, 1, "", "vornakctl: usage: vornakctl registers (vornakctl help registers)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CtlOutcome run = RunWith(c.arguments);
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // Every command has its page, and the overview names each.
    for (const CtlHelp::Topic& topic : CtlHelp::Topics()) {
        EXPECT_NE(CtlHelp::Overview().find("  " + std::string(topic.usage) + " "), std::string::npos) << topic.name;
        EXPECT_EQ(RunWith({std::string(topic.name), "--help"}).exit, 0) << topic.name;
    }
}

// A backup or an image that cannot be one is refused before the port opens (so the port named,
// which does not exist, is never tried): a folder, a FIFO nobody writes to, /dev/zero, a file
// far too large. Read after the open, the FIFO would hold the port for ever.
TEST_F(CtlCommandLineTest, FilesAreRefusedBeforeThePortOpens) {
    const std::string fifo = File("fifo"), zero = File("zero.json"), large = File("large.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    std::ofstream(large) << std::string(70 * 1024, ' ');
    const std::string folder = File("folder");
    std::filesystem::create_directory(folder);
    struct Case {
        std::string command, file, says;
    };
    const Case cases[] = {
        {"restore", folder, folder + ": not a regular file (a folder, device or pipe); nothing written"},
        {"restore", fifo, fifo + ": not a regular file (a folder, device or pipe); nothing written"},
        {"restore", zero, zero + ": not a regular file (a folder, device or pipe); nothing written"},
        {"restore", large, large + ": larger than 64 KiB, not a backup; nothing written"},
        {"restore", File("missing.json"), File("missing.json") + ": cannot open the file: No such file or directory; nothing written"},
        {"flash", fifo, "The firmware file is not a regular file (a folder, device or pipe)"},
        {"flash", folder, "The firmware file is not a regular file (a folder, device or pipe)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.file);
        const CtlOutcome run = RunWith({"--port", "/nonexistent", c.command, "1", c.file});
        EXPECT_EQ(run.exit, 1);
        EXPECT_EQ(run.err, "vornakctl: " + c.says + "\n");
    }
}

// A number beyond the control table is no address, and the line says so.
TEST_F(CtlCommandLineTest, ReadSaysWhatItCannotRead) {
    StartBus({Servo(1)});
    Outcome run = Ctl({"read", "1", "300"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.err, "vornakctl: 300: no register by that name, nor an address 0..255 (see vornakctl registers)\n");
    run = Ctl({"read", "1", "torque"});
    EXPECT_EQ(run.err, "vornakctl: torque: no register by that name, nor an address 0..255 (see vornakctl registers)\n");
}

// `vornakctl ports` lists what the system has; after an open of an adapter whose latency timer is
// above 1 ms one line on standard error says so with the fix, once per command however many
// rates it opens at, and the results are what they are without it.
TEST_F(CtlCommandLineTest, PortsAndTheLatencyLine) {
    StartBus({Servo(1)});
    FakeSystem system;
    const std::string byId = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    system.AddUsb("ttyUSB0", bus->SlavePath(), "ftdi_sio", 0x0403, 0x6001, "A50285BI", 16, byId);
    const CtlSystem ctl{system.Map(), system.Sys(), system.ById()};
    const std::string device = system.Dev() + "/ttyUSB0";

    CtlOutcome run = RunWith({"ports"}, ctl);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, device + " COM1 ftdi_sio, USB 0403:6001, serial A50285BI, latency timer 16 ms, " +
                           system.ById() + "/" + byId + "\n");
    run = RunWith({"ports", "--json"}, ctl);
    ASSERT_EQ(run.Objects().size(), 1u);
    EXPECT_EQ(run.Objects()[0], nlohmann::json({{"device", device}, {"com", "COM1"}, {"by_id", system.ById() + "/" + byId},
                                                {"driver", "ftdi_sio"}, {"vendor", 0x0403}, {"product", 0x6001},
                                                {"serial", "A50285BI"}, {"latency_ms", 16}, {"accessible", true}}));

    const std::string note = "vornakctl: note: " + device +
                             ": the adapter's latency timer is 16 ms after the open, not 1 ms (every answer may come up "
                             "to that much later). Fix: install Vornak's udev rule (60-vornak.rules, in the package) and "
                             "plug the adapter in again, or once: echo 1 | sudo tee " +
                             system.Sys() + "/bus/usb-serial/devices/ttyUSB0/latency_timer\n";
    run = RunWith({"--port", "COM1", "ping", "1"}, ctl);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, note);
    run = RunWith({"--port", "COM1", "scan", "--ids", "1-2", "--rates", "1000000,115200"}, ctl);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, note);
    system.SetLatency("ttyUSB0", 1);
    run = RunWith({"--port", "COM1", "ping", "1"}, ctl);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, "");
}

// A user whom the device's permissions keep out is told what lets them in.
TEST_F(CtlCommandLineTest, APortRefusedForPermissionSaysWhatFixesIt) {
    const group* dialout = ::getgrnam("dialout");
    if (::geteuid() != 0 || !dialout) GTEST_SKIP() << "needs root (to give the device away) and a dialout group";
    StartBus({Servo(1)});
    const std::string device = bus->SlavePath();
    ASSERT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    CtlProgram program({"--port", device, "ping", "1"}, CtlProgram::Out::kPipe, {}, [] {
        // nobody: in no group but its own
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
    });
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127) GTEST_SKIP() << "cannot run the program as nobody";
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(program.Errors(), "vornakctl: " + device +
                                    ": Permission denied (only for the group dialout: add yourself with `sudo usermod "
                                    "-aG dialout $USER`, then log out and in again)\n");
}
