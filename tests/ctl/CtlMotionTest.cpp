// SPDX-License-Identifier: GPL-3.0-or-later
// vornakctl record, play and monitor --plot on a simulated bus: a movement made by hand recorded
// and played back, on servos and adapters as they are in the field; Ctrl+C and SIGTERM in the
// middle; the status of polled servos streamed to a PlotJuggler listener.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "CtlFixture.h"
#include "MotionFile.h"
#include "UdpListener.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class CtlMotionTest : public CtlFixture {
protected:
    static SimServoConfig Handled(uint8_t id, SimHandPath path) {
        SimServoConfig servo = Servo(id);
        servo.hand = std::move(path);
        return servo;
    }
    std::optional<Motion> ReadMotion(const std::string& file) {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::string why;
        auto motion = MotionFile::Parse(text, &why);
        EXPECT_TRUE(motion) << why;
        return motion;
    }
    int Position(uint8_t id) {
        const auto table = bus->Registers(id);
        return table ? SimTable::Get16(*table, ControlTable::kPresentPosition) : -1;
    }
    // The real program on the test's bus, its output into a file; its process ID.
    pid_t Start(std::vector<std::string> arguments, const std::string& output) {
        arguments.insert(arguments.begin(), {VORNAKCTL_PROGRAM, "--port", bus->SlavePath()});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    }
    static int ExitOf(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    static std::string Text(const std::string& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Waits (up to 10 s, for a loaded machine) until done says so.
    template <typename Done>
    static bool WaitFor(Done done) {
        for (int i = 0; i < 10000 && !done(); ++i) std::this_thread::sleep_for(1ms);
        return done();
    }
};

}  // namespace

// A movement made by hand, recorded and played back, on servos and adapters as the field has them:
// the servos end where the recording ended; a dry run lists the steps and moves nothing; the
// recording maps onto other servos; the CSV has the same samples.
TEST_F(CtlMotionTest, RecordAndPlayOnServosAsInTheField) {
    struct Field {
        const char* name;
        const char* extra;  // servo settings besides the hand
        bool echo;
        int latencyMs;
    };
    const Field fields[] = {
        {"plain", "", false, 0},
        {"an echoing adapter with a 16 ms latency timer", "", true, 16},
        {"a standing voltage alarm and return level 1", ",alarm=0x01,level=1", false, 0},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        std::string why;
        auto one =
            SimServoConfig::Parse(std::string("1@1000000:hand=sine:200:600") + field.extra, &why);
        auto two = SimServoConfig::Parse(
            std::string("2@1000000:hand=triangle:150:400,pos=400") + field.extra, &why);
        ASSERT_TRUE(one && two) << why;
        StartBus({*one, *two});
        bus->SetEcho(field.echo);
        bus->SetLatency(std::chrono::milliseconds(field.latencyMs));
        const std::string file = File("hand.json");
        Outcome run = Ctl({"record", file, "1", "2", "--time", "0.4", "--torque-off", "--json"});
        ASSERT_EQ(run.exit, 0) << run.err;
        const json result = run.Objects().at(0);
        EXPECT_GE(result["samples"].get<size_t>(), 3u);
        const auto motion = ReadMotion(file);
        ASSERT_TRUE(motion);
        const std::vector<int> last = motion->samples.back().positions;

        run = Ctl({"play", file, "--dry-run", "--torque-on", "--json"});
        ASSERT_EQ(run.exit, 0) << run.err;
        EXPECT_EQ(run.Objects().size(), motion->samples.size() + 1) << "torque on, then every step";
        run = Ctl({"play", file, "--speed", "2", "--torque-on"});
        ASSERT_EQ(run.exit, 0) << run.err;
        EXPECT_NE(run.out.find("Played"), std::string::npos) << run.out;
        EXPECT_TRUE(WaitFor([&] { return Position(1) == last[0] && Position(2) == last[1]; }))
            << Position(1) << " " << Position(2) << " instead of " << last[0] << " " << last[1];
        bus->Stop();
    }

    StartBus({Servo(3), Servo(4, 1000000, 300)});
    const std::string csv = File("hand.csv"), file = File("hand.json");
    ASSERT_EQ(Ctl({"record", csv, "3", "4", "--time", "0.1"}).exit, 0);
    EXPECT_EQ(Text(csv).rfind("time_s,servo_3,servo_4\n0.", 0), 0u) << Text(csv);
    EXPECT_NE(Text(csv).find(",512,300\n"), std::string::npos);
    // The recording of servos 1 and 2 plays on 3 and 4 once mapped, and is refused without.
    Outcome run = Ctl({"play", file, "--torque-on"});
    EXPECT_EQ(run.exit, 2);
    EXPECT_NE(run.err.find("servo 1 of the motion cannot be read at 1000000 baud"),
              std::string::npos)
        << run.err;
    run = Ctl({"play", file, "--torque-on", "--map", "1=4,2=3", "--time", "0.3", "--json"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(Position(3), 512);
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } refusals[] = {
        {{"play", file, "--map", "9=3"}, "the motion has no servo 9 to map"},
        {{"play", File("none.json")}, "cannot read the file"},
        {{"play", csv}, "not a motion file"},
        {{"record", file, "3", "3"}, "servo 3 is there twice"},
        {{"record", file, "3", "--plot", "nowhere"}, "HOST:PORT expected"},
        {{"play", file, "--speed", "11"}, "--speed: a factor of 0.1..10 expected"},
    };
    for (const auto& refusal : refusals) {
        run = Ctl(refusal.arguments);
        EXPECT_EQ(run.exit, 1) << refusal.says;
        EXPECT_NE(run.err.find(refusal.says), std::string::npos) << run.err;
    }
}

// Ctrl+C in the middle of a looping playback, SIGTERM in the middle of a recording: the program
// ends normally, the servos hold where they were (nothing of the playback comes after), the
// recording is written, and the port opens again at once.
TEST_F(CtlMotionTest, SignalsLeaveThePortUsableAndTheServosStopped) {
    StartBus({Handled(1, SimHandPath::Sine(100, 500)), Servo(2)});
    Motion ramp;
    ramp.ids = {1, 2};
    for (int k = 0; k <= 100; ++k) ramp.samples.push_back({k * 0.02, {312 + 4 * k, 712 - 4 * k}});
    const std::string motionFile = File("ramp.json"), output = File("out.txt");
    std::ofstream(motionFile) << MotionFile::ToJson(ramp);

    pid_t child = Start({"play", motionFile, "--torque-on", "--loop"}, output);
    const auto goal = [&] { return SimTable::Get16(*bus->Registers(2), ControlTable::kGoalPosition); };
    ASSERT_TRUE(WaitFor([&] { return goal() > 600 && goal() < 680; })) << Text(output);  // on its way down
    ASSERT_EQ(::kill(child, SIGINT), 0);
    EXPECT_EQ(ExitOf(child), 0) << Text(output);
    EXPECT_NE(Text(output).find("stopped: the servos hold where they are"), std::string::npos)
        << Text(output);
    std::this_thread::sleep_for(100ms);  // the hold's packet went out as the program ended
    const int held = Position(2);
    EXPECT_GT(held, 600);
    EXPECT_LT(held, 690);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Position(2), held) << "it holds";
    EXPECT_EQ(bus->Registers(2)->at(SimTable::kMoving), 0);
    EXPECT_EQ(Ctl({"ping", "2"}).exit, 0) << "the port opens again";

    const std::string recording = File("hand.json");
    child = Start({"record", recording, "1", "--torque-off"}, output);
    ASSERT_TRUE(WaitFor([&] { return Text(output).find("Recording") != std::string::npos; }));
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    EXPECT_EQ(ExitOf(child), 0) << Text(output);
    const auto motion = ReadMotion(recording);
    ASSERT_TRUE(motion);
    EXPECT_GE(motion->samples.size(), 2u);
    EXPECT_EQ(Ctl({"ping", "1"}).exit, 0) << "the port opens again";
}

// monitor with IDs asks their status and streams each answer to a PlotJuggler listener: every
// message parses, with the time and the five values of the servo that answered.
TEST_F(CtlMotionTest, MonitorStreamsTheStatusToPlotJuggler) {
    StartBus({Servo(1, 1000000, 300), Servo(2, 1000000, 700)});
    UdpListener listener;
    ASSERT_TRUE(listener.Bound());
    const Outcome run = Ctl({"monitor", "1", "2", "--hz", "20", "--plot", listener.Target(),
                             "--timeout", "1000", "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_GE(run.Objects().size(), 8u) << "the requests and answers as rows";
    size_t messages = 0, seen[3] = {0, 0, 0};
    while (const auto text = listener.Receive(messages ? 100 : 2000)) {
        ++messages;
        const json message = json::parse(*text);
        EXPECT_GT(message.at("timestamp").get<double>(), 1.7e9);
        for (uint8_t id : {1, 2}) {
            const auto servo = message.find("servo_" + std::to_string(id));
            if (servo == message.end()) continue;
            ++seen[id];
            EXPECT_EQ(servo->at("position").get<int>(), id == 1 ? 300 : 700);
            for (const char* field : {"speed", "load", "voltage", "temperature"})
                EXPECT_TRUE(servo->contains(field)) << field;
        }
    }
    EXPECT_GE(seen[1], 3u);
    EXPECT_GE(seen[2], 3u);
    EXPECT_EQ(seen[1] + seen[2], messages) << "one servo a message";
}
