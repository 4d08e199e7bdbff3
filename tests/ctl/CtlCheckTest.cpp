// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "CtlFixture.h"
#include "ServoPacket.h"
#include "SimTable.h"

namespace {

using nlohmann::json;

class CtlCheckTest : public CtlFixture {
protected:
    // Everything a check could leave changed: the whole table up to the present values.
    std::vector<uint8_t> Settings(uint8_t id) {
        auto table = bus->Registers(id);
        if (!table) return {};
        return {table->begin(), table->begin() + ControlTable::kPresentPosition};
    }
    // The program's packets on the wire that change more than torque, LED and goal.
    std::vector<std::string> ForbiddenWrites() {
        std::vector<std::string> found;
        for (const SimTraceEntry& entry : bus->Trace().Entries()) {
            const std::vector<uint8_t>& b = entry.bytes;
            if (entry.fromServos || b.size() < 6 || b[0] != 0xFF || b[1] != 0xFF) continue;
            const uint8_t instruction = b[4];
            const bool ram = b.size() > 6 && (b[5] == ControlTable::kTorqueEnable || b[5] == ControlTable::kLed ||
                                              b[5] == ControlTable::kGoalPosition);
            if ((instruction == ServoPacket::kWrite && !ram) || instruction == ServoPacket::kReset ||
                instruction == ServoPacket::kRegWrite || instruction == ServoPacket::kSyncWrite ||
                instruction == ServoPacket::kBoot)
                found.push_back(entry.Line());
        }
        return found;
    }
};

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

}  // namespace

// A healthy servo (torque on, LED on, a goal of its own), a standing alarm, a register outside its
// range, a servo that cannot reach its goal, an ID nobody has: each passes or fails for its own
// reason, the exit code says one failed, every servo is left as it was and nothing but torque, LED
// and goal was written. The JUnit file reads with Python's XML parser.
TEST_F(CtlCheckTest, PassingAndFailingServosLeftAsTheyWere) {
    SimServoConfig alarm = Servo(2), outOfRange = Servo(3), stuck = Servo(4);
    alarm.alarm = ControlTable::kErrOverload;
    outOfRange.presets = {{ControlTable::kAlarmLed, 0x80}};
    stuck.stuck = true;
    StartBus({Servo(1), alarm, outOfRange, stuck});
    ASSERT_EQ(Ctl({"write", "1", "torque_enable=1", "led=1", "goal_position=600"}).exit, 0);
    std::map<uint8_t, std::vector<uint8_t>> before;
    for (uint8_t id = 1; id <= 4; ++id) before[id] = Settings(id);
    bus->Trace().Clear();

    const std::string junit = File("check.xml");
    const Outcome run = Ctl({"check", "1-4,9", "--move", "--junit", junit, "--json"});
    EXPECT_EQ(run.exit, 5) << run.err;
    const std::vector<json> objects = run.Objects();
    ASSERT_EQ(objects.size(), 6u) << run.out;
    struct Expected {
        int id;
        bool passed;
        const char* failedStep;
        const char* reason;
    };
    const Expected expected[] = {
        {1, true, "", ""},
        {2, false, "alarm", "alarm: alarm bits 0x20 (Overload)"},
        {3, false, "registers", "registers: alarm_led: 128 is out of range 0..127"},
        {4, false, "move", "move: goal 552 not reached within 1.03 s: at 512 (allowed 10 away)"},
        {9, false, "ping", "ping: no answer to a ping at 1000000 baud"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const json& servo = objects[i];
        SCOPED_TRACE(servo.dump());
        EXPECT_EQ(servo["id"], e.id);
        EXPECT_EQ(servo["passed"], e.passed);
        EXPECT_EQ(servo["reasons"].get<std::string>(), e.reason);
        for (const json& step : servo["steps"]) {
            if (step["result"] == "failed") {
                EXPECT_EQ(step["name"], e.failedStep);
            }
        }
    }
    EXPECT_EQ(objects[1]["steps"].back()["result"], "skipped");  // no move with an alarm
    EXPECT_EQ(objects[5], (json{{"checked", 5}, {"passed", 1}}));
    for (uint8_t id = 1; id <= 4; ++id) EXPECT_EQ(Settings(id), before[id]) << "ID " << int(id);
    EXPECT_EQ(ForbiddenWrites(), std::vector<std::string>{});

    const std::string script =
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "assert root.tag == 'testsuites', root.tag\n"
        "suites = root.findall('testsuite')\n"
        "cases = [c for s in suites for c in s.findall('testcase')]\n"
        "assert int(root.get('tests')) == len(cases)\n"
        "for s in suites:\n"
        "    assert int(s.get('failures')) == len(s.findall('testcase/failure')), s.get('name')\n"
        "print(len(suites), root.get('failures'), root.get('skipped'),\n"
        "      ' '.join(c.get('classname') + '/' + c.get('name') for c in cases if c.find('failure') is not None))\n";
    const std::string scriptFile = File("junit.py");
    std::ofstream(scriptFile) << script;
    EXPECT_EQ(Output("python3 " + scriptFile + " " + junit + " 2>&1"),
              "5 4 7 servo.2/alarm servo.3/registers servo.4/move servo.9/ping\n");
}

// Without IDs every servo found at the rate is checked; all pass, exit 0. Run twice: the same.
TEST_F(CtlCheckTest, EveryServoFoundPasses) {
    StartBus({Servo(1), Servo(7, 1000000, 100), Servo(8, 115200)});
    for (int run = 0; run < 2; ++run) {
        const Outcome check = Ctl({"check", "--move"});
        EXPECT_EQ(check.exit, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("ID 1 at 1000000 baud: passed"), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("ID 7 at 1000000 baud: passed"), std::string::npos) << check.out;
        // The second run starts where the first left the output (within the tolerance of its goal).
        if (run == 0) {
            EXPECT_NE(check.out.find("  move         passed   moved 100 -> 140 -> 100"), std::string::npos) << check.out;
        }
        EXPECT_EQ(check.out.find("ID 8"), std::string::npos);
        EXPECT_NE(check.out.find("2 of 2 servos passed"), std::string::npos);
    }
    EXPECT_EQ(Ctl({"check", "1-x"}).exit, 1);
}
