// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <future>
#include <thread>

#include "CCtlBus.h"
#include "CFirmwareRecovery.h"
#include "CtlFixture.h"
#include "IWorkerWaits.h"
#include "SimFirmwareImage.h"

namespace {

using namespace std::chrono_literals;

class CtlRecoverTest : public CtlFixture {
protected:
    SimServoConfig Broken(uint8_t id) {
        SimServoConfig servo = Servo(id);
        servo.brokenApplication = true;
        return servo;
    }
    // A firmware image of one block, firmware 3.1.
    std::string Image() {
        const std::vector<uint8_t> payload(60, 0x5A);
        image = SimFirmwareImage::Build({1, 31, "recovered"}, payload);
        const std::string path = File("recover.bin");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                    static_cast<std::streamsize>(image.size()));
        return path;
    }
    // Until the program sends download requests at the boot loader's rate (at most 3 s).
    bool RequestsSeen() {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const SimTraceEntry& entry : bus->Trace().Entries())
                if (!entry.fromServos && entry.baud == 9600 && entry.bytes == std::vector<uint8_t>{0x64}) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::vector<uint8_t> image;
};

class NoWaits : public IWorkerWaits {
public:
    void Cancel() override {}
    void Renew() override {}
};

// The recovery's host for a test: the countdowns seen and the outcome.
class Recorder : public CFirmwareRecovery::Host {
public:
    void Countdown(int secondsLeft) override { countdowns.push_back(secondsLeft); }
    void Finished(const CFirmwareRecovery::Outcome& outcome) override { finished.set_value(outcome); }
    std::vector<int> countdowns;
    std::promise<CFirmwareRecovery::Outcome> finished;
};

class BusLine : public CXmodemUpload::Line {
public:
    explicit BusLine(CCtlBus& bus) : m_bus(bus) {}
    void Send(const uint8_t* bytes, int length) override { m_bus.SendBlock(std::span(bytes, static_cast<size_t>(length))); }
    size_t Waiting() const override { return m_bus.Waiting(); }

private:
    CCtlBus& m_bus;
};

}  // namespace

// A servo whose application does not start answers nothing; `flash --recover` catches its boot
// loader when it is switched off and on again, uploads the image and the servo answers again with
// the new firmware. A recovery without a power cycle times out, and the port serves the next
// command.
TEST_F(CtlRecoverTest, BrokenServoRecoveredEndToEnd) {
    StartBus({Servo(1), Broken(2)});
    const std::string file = Image();
    EXPECT_EQ(Ctl({"ping", "2"}).exit, 2);

    Outcome timedOut = Ctl({"flash", "--recover", file, "--timeout", "300"});
    EXPECT_EQ(timedOut.exit, 2);
    EXPECT_NE(timedOut.err.find("no boot loader answered within 1 s"), std::string::npos) << timedOut.err;
    EXPECT_EQ(Ctl({"ping", "1"}).exit, 0);

    bus->Trace().Clear();
    auto recovery = std::async(std::launch::async, [&] { return Ctl({"flash", "--recover", file, "--timeout", "10000"}); });
    ASSERT_TRUE(RequestsSeen());
    ASSERT_TRUE(bus->PowerCycle(2));
    const Outcome run = recovery.get();
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("Switch the servo off and on again now (only that servo on the line): 10 s left"),
              std::string::npos) << run.out;
    EXPECT_NE(run.out.find("uploaded 1 blocks to the recovered servo"), std::string::npos) << run.out;
    EXPECT_EQ(bus->KeptImage(2), image);
    const Outcome version = Ctl({"read", "2", "firmware_version", "--json"});
    ASSERT_EQ(version.exit, 0) << version.err;
    EXPECT_EQ(version.Objects().at(0)["text"], "3.1");
}

// The recovery's class as the GUI drives it: a Cancel ends the wait at once and leaves the port
// usable; started again, it catches the boot loader of the servo power-cycled meanwhile.
TEST_F(CtlRecoverTest, CancelLeavesThePortUsableAndARecoveryCanFollow) {
    StartBus({Servo(1), Broken(2)});
    CCtlBus ctl;
    std::string why;
    ASSERT_TRUE(ctl.Open(bus->SlavePath(), 9600, &why)) << why;
    CXmodemUpload::Flags flags;
    ctl.SetRawSink([&flags](uint8_t byte) {
        if (byte == CXmodemUpload::kReady) flags.ready.store(1);
    });
    BusLine line(ctl);
    NoWaits waits;
    {
        Recorder host;
        CFirmwareRecovery recovery(flags, host, waits);
        recovery.Start(line, 5000ms);
        std::this_thread::sleep_for(150ms);
        const auto cancelled = std::chrono::steady_clock::now();
        recovery.Cancel();
        EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 500ms);  // one pause, on a loaded machine
        EXPECT_FALSE(recovery.Running());
        EXPECT_EQ(host.countdowns, std::vector<int>{5});
    }
    ctl.SetRawSink(nullptr);
    ASSERT_TRUE(ctl.Reopen(1000000, &why)) << why;
    EXPECT_TRUE(ctl.Requests().Answers(1));

    ASSERT_TRUE(ctl.Reopen(9600, &why)) << why;
    ctl.SetRawSink([&flags](uint8_t byte) {
        if (byte == CXmodemUpload::kReady) flags.ready.store(1);
    });
    Recorder host;
    CFirmwareRecovery recovery(flags, host, waits);
    recovery.Start(line, 5000ms);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(bus->PowerCycle(2));
    auto finished = host.finished.get_future();
    ASSERT_EQ(finished.wait_for(3s), std::future_status::ready);
    const CFirmwareRecovery::Outcome outcome = finished.get();
    EXPECT_TRUE(outcome.Caught()) << outcome.text;
    EXPECT_EQ(bus->InBootLoader(2), true);
    recovery.Cancel();
    ctl.SetRawSink(nullptr);
}

// Ctrl+C during the wait, on the real program: it ends at once, says it was cancelled, exit 2.
TEST_F(CtlRecoverTest, CtrlCCancelsTheProgram) {
    const std::string file = Image();
    const std::string err = File("stderr.txt");
    const std::string command = "timeout --preserve-status -k 10 -s INT 2 " + std::string(VORNAKCTL_PROGRAM) +
                                " --sim-servo 2@1000000:broken=1 flash --recover " + file + " >/dev/null 2>" + err;
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    // Interrupted after 2 s (time for a loaded machine to start it): not the 30 s of the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "vornakctl: recovery cancelled\n");
}
