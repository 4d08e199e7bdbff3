// SPDX-License-Identifier: GPL-3.0-or-later
// How vornakctl ends when it does not end by itself: a signal, a reader of its output gone, an
// output that cannot be written; the upload's progress whatever the image's size; monitor's JSON.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "CPseudoTerminal.h"
#include "CXmodemUpload.h"
#include "CtlFixture.h"
#include "CtlProgram.h"
#include "CtlProgress.h"
#include "ServoPacket.h"

namespace {

using namespace std::chrono_literals;

class CtlEndingTest : public CtlFixture {
protected:
    // The program on this test's bus.
    std::vector<std::string> OnBus(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--port", bus->SlavePath()});
        return arguments;
    }
    // An image of size bytes; another step gives other bytes.
    std::string Image(size_t size, int step = 7) {
        const std::string file = File("image" + std::to_string(size) + "-" + std::to_string(step) + ".bin");
        std::ofstream out(file, std::ios::binary);
        for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * step));
        return file;
    }
    static std::vector<uint8_t> Bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// In the child: a signal that dumps core (SIGABRT) leaves no core file behind in the test's folder.
void NoCoreFile() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace

// Ended by a signal while it holds the port — Ctrl+C, `timeout`, the reader of `| head -1` gone —
// the program ends as the signal's default does, and the next command opens the port. (The
// simulator's device is a pseudo-terminal: an exclusive flag left on it would keep every later
// open out.) monitor ends by itself on SIGINT. SIGABRT stands for a crash (an uncaught exception
// aborts); sent from outside it is the same in a build with AddressSanitizer, which keeps its
// own handlers of the faults.
TEST_F(CtlEndingTest, AnInterruptedCommandLeavesThePortUsable) {
    SimServoConfig slow = Servo(3);
    slow.eepromBusyMs = 300;  // a restore to it takes seconds
    StartBus({Servo(1), Servo(2), slow});
    ASSERT_EQ(Ctl({"backup", "3", File("servo3.json")}).exit, 0);
    std::atomic<int> packets{0};
    bus->Trace().SetSink([&](const SimTraceEntry&) { packets.fetch_add(1); });
    using Out = CtlProgram::Out;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string startedWhen;  // printed once the command holds the port ("": a packet went out)
        std::function<void(CtlProgram&)> end;
        int signal;  // that ended it; 0: it exited with 0
    };
    const Case cases[] = {
        {"scan, Ctrl+C", {"scan", "--paced"}, "Scanning IDs", [](CtlProgram& p) { p.Signal(SIGINT); }, SIGINT},
        {"scan | head -1", {"scan", "--paced"}, "Scanning IDs", [](CtlProgram& p) { p.CloseOutput(); }, SIGPIPE},
        {"scan, abort", {"scan", "--paced"}, "Scanning IDs", [](CtlProgram& p) { p.Signal(SIGABRT); }, SIGABRT},
        {"flash, Ctrl+C", {"flash", "1", Image(1000)}, "block 1/8", [](CtlProgram& p) { p.Signal(SIGINT); }, SIGINT},
        {"restore, timeout", {"restore", "3", File("servo3.json")}, "", [](CtlProgram& p) { p.Signal(SIGTERM); },
         SIGTERM},
        {"monitor, Ctrl+C", {"monitor"}, "Monitoring", [](CtlProgram& p) { p.Signal(SIGINT); }, 0},
        {"monitor | head -1, Ctrl+C", {"monitor"}, "Monitoring",
         [](CtlProgram& p) {
             p.CloseOutput();
             p.Signal(SIGINT);  // its last line meets the closed pipe
         },
         SIGPIPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packets.store(0);
        CtlProgram program(OnBus(c.arguments), Out::kPipe, {}, NoCoreFile);
        if (c.startedWhen.empty()) {
            for (int i = 0; i < 500 && packets.load() == 0; ++i) std::this_thread::sleep_for(10ms);
            ASSERT_GT(packets.load(), 0);
        } else {
            ASSERT_TRUE(program.WaitForOutput(c.startedWhen, 20s)) << program.Printed() << program.Errors();
        }
        c.end(program);
        const int status = program.Wait();
        if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status << " " << program.Errors();
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << program.Errors();
        }
        const Outcome next = Ctl({"ping", "2"});
        EXPECT_EQ(next.exit, 0) << next.err;
    }
}

// A flash ended in the middle of its upload leaves the servo in its boot loader: Ctrl+C cancels
// the transfer on the program's way out; a closed terminal ends it at once, and the boot loader
// is still inside the transfer. Either way the next flash of that servo, the first try, uploads
// the new image whole, and nothing of the one cut short is kept.
TEST_F(CtlEndingTest, TheFlashAfterAnInterruptedOneSucceeds) {
    StartBus({Servo(1)});
    const std::string cut = Image(1000), next = Image(640, 13);
    const struct {
        const char* name;
        int signal;
        bool cancels;  // the program's last bytes are XMODEM's cancel, CAN CAN
    } cases[] = {{"Ctrl+C", SIGINT, true}, {"terminal closed", SIGHUP, false}};
    // Whether the last two groups of bytes the program sent were a CAN each.
    auto endsWithCancel = [this] {
        std::vector<std::vector<uint8_t>> sent;
        for (const SimTraceEntry& entry : bus->Trace().Entries())
            if (!entry.fromServos) sent.push_back(entry.bytes);
        const std::vector<uint8_t> can{CXmodemUpload::kCan};
        return sent.size() >= 2 && sent.back() == can && sent[sent.size() - 2] == can;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bus->Trace().Clear();
        CtlProgram program(OnBus({"flash", "1", cut}), CtlProgram::Out::kPipe);
        ASSERT_TRUE(program.WaitForOutput("block 3/8", 30s)) << program.Printed() << program.Errors();
        program.Signal(c.signal);
        const int status = program.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status << " " << program.Errors();
        for (int i = 0; i < 300 && c.cancels && !endsWithCancel(); ++i) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(100ms);  // the last bytes across
        EXPECT_EQ(endsWithCancel(), c.cancels);
        EXPECT_EQ(program.Errors().find("the transfer was cancelled") != std::string::npos, c.cancels)
            << program.Errors();
        EXPECT_EQ(bus->InBootLoader(1), true);

        const Outcome again = Ctl({"flash", "1", next});
        EXPECT_EQ(again.exit, 0) << again.err << again.out;
        EXPECT_NE(again.out.find("uploaded 5 blocks to ID 1\n"), std::string::npos) << again.out;
        EXPECT_EQ(bus->KeptImage(1), Bytes(next));
        EXPECT_EQ(bus->InBootLoader(1), false);
        EXPECT_EQ(Ctl({"ping", "1"}).exit, 0);
    }
}

// Results that cannot be written make the command fail, with one line that says so.
TEST_F(CtlEndingTest, OutputThatCannotBeWrittenFails) {
    StartBus({Servo(1)});
    CtlProgram program(OnBus({"dump", "1"}), CtlProgram::Out::kFile, "/dev/full");
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 6);
    EXPECT_EQ(program.Errors(), "vornakctl: the results could not be written: No space left on device\n");
}

// The progress counts the image's blocks, a short last block included, whatever the size: the
// bar stays within its width, and a count past the end shows it full.
TEST(CtlProgressTest, CountsEveryBlockOfAnyImage) {
    for (const size_t size : {size_t{1}, size_t{127}, size_t{128}, size_t{129}, size_t{1000}, size_t{1024}}) {
        SCOPED_TRACE(size);
        const int64_t blocks = CXmodemUpload::BlockCount(size);
        EXPECT_EQ(blocks, static_cast<int64_t>((size + 127) / 128));
        for (int64_t done = 0; done <= blocks + 1; ++done) {
            const std::string bar = CtlProgress::Bar(done, blocks);
            ASSERT_EQ(bar.find(']'), 1u + CtlProgress::kBarWidth) << bar;
            const size_t filled = static_cast<size_t>(std::count(bar.begin(), bar.end(), '#'));
            EXPECT_EQ(filled, static_cast<size_t>(std::min(done, blocks) * CtlProgress::kBarWidth / blocks)) << bar;
        }
        EXPECT_EQ(CtlProgress::Line(blocks, blocks), "block " + std::to_string(blocks) + "/" + std::to_string(blocks));
    }
    EXPECT_EQ(CtlProgress::Bar(3, 8), "[###############.........................] 3/8 blocks");
}

// An image that is not a whole number of blocks (1000 bytes: 7 whole and one short) is uploaded
// whole, on a terminal (a bar redrawn in place) and off one (a line per block).
TEST_F(CtlEndingTest, FlashesAnImageOfAnySize) {
    StartBus({Servo(1), Servo(2)});
    const std::string image = Image(1000);
    CtlProgram terminal(OnBus({"flash", "1", image}), CtlProgram::Out::kTerminal);
    const int status = terminal.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << terminal.Errors();
    EXPECT_NE(terminal.Printed().find("\r" + CtlProgress::Bar(8, 8) + "\n"), std::string::npos) << terminal.Printed();
    EXPECT_EQ(terminal.Printed().find("9/8"), std::string::npos) << terminal.Printed();
    ASSERT_TRUE(bus->KeptImage(1));
    EXPECT_EQ(bus->KeptImage(1)->size(), 1024u);
    std::ifstream in(image, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), bus->KeptImage(1)->begin()));

    const Outcome off = Ctl({"flash", "2", image});
    EXPECT_EQ(off.exit, 0) << off.err;
    // Nothing is said to have restarted before the boot loader has answered.
    EXPECT_EQ(off.out.rfind("ID 2 asked to restart into its boot loader; waiting for it at 9600 baud\n"
                            "The boot loader answered; uploading " + image + " (1000 bytes, 8 blocks)\nblock 1/8\n", 0),
              0u)
        << off.out;
    EXPECT_NE(off.out.find("block 8/8\nuploaded 8 blocks to ID 2\n"), std::string::npos) << off.out;
    EXPECT_EQ(off.out.find("9/8"), std::string::npos) << off.out;
}

// monitor --json on a line where another master asks and a servo answers: each row's time is a
// number, its bytes are there in hex with the count of bytes dropped so far, and the last object
// sums the run up.
TEST(CtlMonitorJson, RowsCarryNumbersBytesAndDrops) {
    CPseudoTerminal line;
    ASSERT_TRUE(line.IsValid()) << line.Error();
    const int watch = ::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(watch, 0);
    CtlProgram program({"--port", line.SlavePath(), "--json", "monitor", "--timeout", "1500"});
    int held = 0;  // the monitor holds the port once it has taken it exclusively
    for (int i = 0; i < 500 && held == 0; ++i) {
        std::this_thread::sleep_for(10ms);
        ::ioctl(watch, TIOCGEXCL, &held);
    }
    ASSERT_EQ(held, 1);
    // The open empties the input after taking the port: what is sent must come after that (a
    // loaded machine may take a while between the two).
    std::this_thread::sleep_for(300ms);
    const std::vector<uint8_t> ping = ServoPacket::Build(1, ServoPacket::kPing, {});
    const std::vector<uint8_t> answer = ServoPacket::Build(1, 0, {});
    for (const auto& packet : {ping, answer}) {
        ASSERT_EQ(::write(line.MasterFd(), packet.data(), packet.size()), static_cast<ssize_t>(packet.size()));
        std::this_thread::sleep_for(50ms);  // two rows: more than the splitter's gap apart
    }
    const int status = program.Wait();
    ::close(watch);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program.Errors();
    std::vector<nlohmann::json> objects;
    std::istringstream lines(program.Printed());
    for (std::string text; std::getline(lines, text);) objects.push_back(nlohmann::json::parse(text));
    ASSERT_EQ(objects.size(), 3u) << program.Printed();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(objects[i]["time_ms"].is_number()) << objects[i];
        EXPECT_EQ(objects[i]["raw"], ServoPacket::Hex(i == 0 ? ping : answer)) << objects[i];
        EXPECT_EQ(objects[i]["dropped"], 0) << objects[i];
        EXPECT_EQ(objects[i]["id"], 1) << objects[i];
        EXPECT_EQ(objects[i]["direction"], i == 0 ? "out" : "in") << objects[i];  // told by the packet: a listener
    }
    EXPECT_LT(objects[0]["time_ms"].get<double>(), objects[1]["time_ms"].get<double>());
    EXPECT_EQ(objects[2], nlohmann::json({{"rows", 2}, {"dropped", 0}}));
}
