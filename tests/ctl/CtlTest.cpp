// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "CServoCmd.h"
#include "CtlFixture.h"
#include "CSimBus.h"
#include "CtlRun.h"
#include "RegisterTable.h"
#include "SimFirmwareImage.h"

namespace {

using nlohmann::json;

class CtlTest : public CtlFixture {};
namespace fs = std::filesystem;

// The fast scan finds every servo at its rate, the high IDs and the duplicates among them; the
// paced scan finds the same at one rate. The JSON lines are read back.
TEST_F(CtlTest, ScanFindsServosAtTheirRatesAndDuplicates) {
    // Two servos share ID 7 and the rate 1000000 and differ only in position, so one entry marked
    // as duplicate is expected for both. Servos 5 and 6 sit at other rates and show only when
    // those are scanned.
    StartBus({Servo(1), Servo(200), Servo(253), Servo(5, 115200), Servo(6, 19200), Servo(7, 1000000, 300),
              Servo(7, 1000000, 700)});
    using Found = std::tuple<int, int, bool>;  // ID, rate, duplicate
    const std::set<Found> everything{{1, 1000000, false}, {7, 1000000, true},   {200, 1000000, false},
                                     {253, 1000000, false}, {5, 115200, false}, {6, 19200, false}};
    struct Case {
        std::vector<std::string> arguments;
        std::set<Found> found;
    };
    // Without --rates only servos at 1000000 turn up, which is why the paced case lacks 5 and 6.
    // The ID range includes its upper end: 100-253 finds 253.
    const Case cases[] = {
        {{"scan", "--rates", "all"}, everything},
        {{"scan", "--rates", "115200,19200"}, {{5, 115200, false}, {6, 19200, false}}},
        {{"scan", "--ids", "100-253"}, {{200, 1000000, false}, {253, 1000000, false}}},
        {{"scan", "--paced"}, {{1, 1000000, false}, {7, 1000000, true}, {200, 1000000, false}, {253, 1000000, false}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("--json");
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome run = Ctl(arguments);
        EXPECT_EQ(run.exit, 0) << run.err;
        std::set<Found> found;
        const std::vector<json> objects = run.Objects();
        ASSERT_FALSE(objects.empty());
        // The last object is the summary, not a servo, so the loop stops one short of it.
        for (size_t i = 0; i + 1 < objects.size(); ++i)
            found.insert({objects[i]["id"].get<int>(), objects[i]["rate"].get<int>(), objects[i]["duplicate"].get<bool>()});
        EXPECT_EQ(found, c.found);
        // The summary counts IDs, not servos: the seven servos of the full scan give 6, because
        // the two with ID 7 count once.
        EXPECT_EQ(objects.back()["found"].get<size_t>(), c.found.size());
    }
}

// On a line that echoes, a far end held up by a loaded machine hears the pings late, all at once:
// the scan waits for their echoes before it ends the pass, and finds every servo.
TEST_F(CtlTest, ScanWaitsForAFarEndHeldUp) {
    StartBus({Servo(1), Servo(2)});
    bus->SetEcho(true);
    bus->HoldUp(12, std::chrono::milliseconds(500));  // after the broadcast ping and ID 0's
    const Outcome run = Ctl({"scan", "--json"});
    EXPECT_EQ(run.exit, 0) << run.err;
    ASSERT_FALSE(run.Objects().empty()) << run.out;
    EXPECT_EQ(run.Objects().back()["found"], 2) << run.out;
}

// Names and addresses read the same registers; a write goes by names, is read back, and a
// refusal of any one assignment writes none of them.
TEST_F(CtlTest, ReadAndWriteByName) {
    StartBus({Servo(1), Servo(2)});
    Outcome run = Ctl({"write", "1", "max_torque=600", "moving_speed=-300", "baud_rate=1000000",
                       "return_delay_time=010", "alarm_led=0x10", "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    auto table = bus->Registers(1);
    ASSERT_TRUE(table);
    EXPECT_EQ(SimTable::Get16(*table, ControlTable::kMaxTorque), 600);
    EXPECT_EQ(SimTable::Get16(*table, ControlTable::kMovingSpeed), 0x052C);
    EXPECT_EQ((*table)[ControlTable::kReturnDelayTime], 10);  // decimal, not octal
    EXPECT_EQ((*table)[ControlTable::kAlarmLed], 0x10);

    run = Ctl({"read", "1", "moving_speed", "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.Objects().at(0)["text"], "-300");
    run = Ctl({"read", "1", "14", "2"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("max_torque = 600 (raw 600)"), std::string::npos) << run.out;

    const std::vector<uint8_t> before = Eeprom(1);
    struct Refused {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Refused refusals[] = {
        {{"write", "1", "max_torque=500", "max_torque=2000"}, "max_torque: 2000 is out of range 0..1023; nothing written"},
        {{"write", "1", "return_delay_time=5", "baud_rate=12345"}, "baud_rate: no baud code for 12345 baud"},
        {{"write", "1", "id=4", "present_position=3"}, "present_position is read-only"},
        {{"write", "1", "cw_angle_limit=10", "goal_positon=3"}, "no register named goal_positon"},
        {{"write", "1", "led"}, "NAME=VALUE expected: led"},
        {{"write", "1", "baud_rate=4296967296"}, "baud_rate: 4296967296 is out of range"},
        {{"write", "1", "max_torque=5", "id=2"}, "ID 2 already answers at 1000000 baud: two servos would share it"},
        {{"read", "1", "no_such_register"}, "no_such_register: no register by that name"},
    };
    for (const Refused& r : refusals) {
        SCOPED_TRACE(testing::PrintToString(r.arguments));
        run = Ctl(r.arguments);
        EXPECT_EQ(run.exit, 1);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
        EXPECT_EQ(Eeprom(1), before);
    }
}

// backup, a factory reset, restore: every register as it was, ID and rate included.
TEST_F(CtlTest, BackupResetRestoreGivesEqualRegisters) {
    StartBus({Servo(1)});
    // Changes the rate and the ID along with the rest, so from here on the servo is reached only
    // as ID 9 with --rate 57600.
    Outcome run = Ctl({"write", "1", "max_torque=700", "return_delay_time=20", "cw_angle_limit=100",
                   "ccw_angle_limit=900", "temperature_limit=70", "low_voltage_limit=55", "alarm_led=1",
                   "baud_rate=57600", "id=9"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::vector<uint8_t> settings = Eeprom(9);
    // Without this check a servo missing under ID 9 would give two empty results, and the
    // comparison at the end would pass.
    ASSERT_FALSE(settings.empty());
    const std::string file = File("servo9.json");
    run = Ctl({"--rate", "57600", "backup", "9", file});
    ASSERT_EQ(run.exit, 0) << run.err;

    run = Ctl({"--rate", "57600", "reset", "9"});
    ASSERT_EQ(run.exit, 0) << run.err;
    // Shows that the reset did change the settings; otherwise equal registers after the restore
    // would prove nothing.
    ASSERT_NE(Eeprom(1), settings);

    // No --rate here: after the reset the servo is back at ID 1 and at the rate the tool uses by
    // default. The restore then moves it to ID 9 and 57600 itself.
    run = Ctl({"restore", "1", file, "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Eeprom(9), settings);
    EXPECT_EQ(run.Objects().back()["rate"], 57600);
}

// A backup whose return level is lower than the servo's: the level is written without waiting for
// an answer the servo no longer sends, and the restore goes on to the rate and the ID.
TEST_F(CtlTest, RestoreThatLowersTheReturnLevelFinishes) {
    StartBus({Servo(1)});
    ASSERT_EQ(Ctl({"write", "1", "status_return_level=1", "max_torque=300"}).exit, 0);
    const std::string file = File("level1.json");
    ASSERT_EQ(Ctl({"backup", "1", file}).exit, 0);
    // Moves both registers away from the backup, so the restore has to lower the level from 2 to 1
    // and the torque from 900 to 300.
    ASSERT_EQ(Ctl({"write", "1", "status_return_level=2", "max_torque=900"}).exit, 0);

    const Outcome run = Ctl({"restore", "1", file});
    EXPECT_EQ(run.exit, 0) << run.err;
    const auto table = bus->Registers(1);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[ControlTable::kStatusReturnLevel], 1);
    EXPECT_EQ(SimTable::Get16(*table, ControlTable::kMaxTorque), 300);
}

// A restore onto another ID does not give a servo an ID that another servo answers to.
TEST_F(CtlTest, RestoreRefusesAnIdInUse) {
    // The file made from servo 1 carries ID 1, so restoring it onto servo 5 would leave two servos
    // with ID 1.
    StartBus({Servo(1), Servo(5)});
    const std::string file = File("servo1.json");
    ASSERT_EQ(Ctl({"backup", "1", file}).exit, 0);
    const std::vector<uint8_t> before = Eeprom(5);
    const Outcome run = Ctl({"restore", "5", file});
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("ID 1 already answers"), std::string::npos) << run.err;
    EXPECT_EQ(Eeprom(5), before);
}

// A restore or write that moves a servo to another rate looks there first: the ID it will have,
// and its own while it moves, must be free at the new rate. Servo 5 at 115200 is another servo
// than servo 1 at 1000000; servo 1 at 57600 another than servo 1 at 1000000. Refused before
// anything is written: servo 1 keeps its rate, max_torque and ID.
TEST_F(CtlTest, AnIdInUseAtTheNewRateIsRefusedBeforeAnyWrite) {
    StartBus({Servo(1), Servo(5, 115200), Servo(1, 57600)});
    ASSERT_EQ(Ctl({"--rate", "115200", "write", "5", "max_torque=600"}).exit, 0);
    const std::string servo5 = File("servo5.json");  // ID 5 at 115200, max_torque 600
    ASSERT_EQ(Ctl({"--rate", "115200", "backup", "5", servo5}).exit, 0);
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"restore", "1", servo5}, "ID 5 already answers at 115200 baud: two servos would share it"},
        {{"write", "1", "max_torque=600", "baud_rate=115200", "id=5"}, "ID 5 already answers at 115200 baud"},
        {{"write", "1", "max_torque=600", "baud_rate=57600"}, "ID 1 already answers at 57600 baud"},
    };
    const std::vector<uint8_t> before = Eeprom(1), other = Eeprom(5);
    ASSERT_EQ(before[ControlTable::kBaudRate - ControlTable::kId], ControlTable::BaudToCode(1000000));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        bus->Trace().Clear();
        const Outcome run = Ctl(c.arguments);
        EXPECT_EQ(run.exit, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(Eeprom(1), before);
        EXPECT_EQ(Eeprom(5), other);
        for (const SimTraceEntry& entry : bus->Trace().Entries())
            EXPECT_TRUE(entry.fromServos || entry.text.find(" WRITE ") == std::string::npos) << entry.Line();
        EXPECT_EQ(Ctl({"ping", "1"}).exit, 0);  // servo 1 answers where it was
    }
}

// A write the servo refuses (its status carries the instruction or the range bit) ends the
// command with exit code 4 and the servo's refusal, never as written, and nothing after it is
// sent.
TEST_F(CtlTest, AWriteTheServoRefusesEndsTheCommand) {
    for (const uint8_t bits : {ControlTable::kErrInstruction, ControlTable::kErrRange}) {
        SCOPED_TRACE(static_cast<int>(bits));
        SimServoConfig refusing = Servo(1);
        refusing.alarm = bits;
        StartBus({refusing});
        const int delay = (*bus->Registers(1))[ControlTable::kReturnDelayTime];
        const Outcome run = Ctl({"write", "1", "max_torque=600", "return_delay_time=30"});
        EXPECT_EQ(run.exit, 4) << run.err;
        EXPECT_NE(run.err.find("ID 1: refused, error"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("for max_torque = 600"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("return_delay_time"), std::string::npos) << run.out;  // nothing read back as written
        EXPECT_EQ((*bus->Registers(1))[ControlTable::kReturnDelayTime], delay);
        bus->Stop();
    }
}

// A backup file is checked whole before anything is written, each fault with its own message.
TEST_F(CtlTest, RestoreRefusesBadFilesAndWritesNothing) {
    StartBus({Servo(1)});
    const std::string good = File("good.json");
    ASSERT_EQ(Ctl({"backup", "1", good}).exit, 0);
    std::ifstream in(good);
    const json backup = json::parse(in);

    // Applies one change to a copy of the good backup, so each case has a single fault and the
    // cases don't affect each other.
    auto with = [&](const std::function<void(json&)>& change) {
        json changed = backup;
        change(changed);
        return changed.dump();
    };
    struct Case {
        const char* name;
        std::string text;
        int exit;
        const char* message;
    };
    // The unchanged backup comes first: as it is accepted, the later refusals must come from the
    // one change made to each file.
    const Case cases[] = {
        {"good", backup.dump(), 0, ""},
        {"wrong model", with([](json& j) { j["model"] = 2; }), 1, "a backup of Pesh (code 2), the servo is Talvin (code 1)"},
        {"missing key", with([](json& j) { j["registers"].erase("max_torque"); }), 1, "missing key registers.max_torque"},
        {"out of range", with([](json& j) { j["registers"]["max_torque"] = 5000; }), 1,
         "max_torque: 5000 is out of range 0..1023"},
        {"unknown register", with([](json& j) { j["registers"]["goal_position"] = 5; }), 1,
         "registers.goal_position: not a register a backup holds"},
        {"not JSON", "{\"format\": \"vornak-backup\",", 1, "not JSON"},
        {"another format", "{\"format\": \"other\"}", 1, "not a backup file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A change that a restore would undo.
        ASSERT_EQ(Ctl({"write", "1", "max_torque=100"}).exit, 0);
        const std::vector<uint8_t> before = Eeprom(1);
        const std::string file = File("case.json");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the restore reads it. Opening it also discards the previous case's text.
        std::ofstream(file) << c.text;
        const Outcome run = Ctl({"restore", "1", file});
        EXPECT_EQ(run.exit, c.exit) << run.err;
        if (c.exit == 0) {
            // 1023 is the torque from the time of the backup; 100 here would mean that the restore
            // wrote nothing.
            EXPECT_EQ(SimTable::Get16(*bus->Registers(1), ControlTable::kMaxTorque), 1023);
            continue;
        }
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
        EXPECT_EQ(Eeprom(1), before);
    }
}

// flash restarts the servo into its boot loader and uploads the file whole; a boot loader that
// drops a block makes the exit code tell the failure.
TEST_F(CtlTest, FlashUploadsTheFileAndTellsFailure) {
    // Servo 2's boot loader leaves block 2 unanswered, while servo 1's takes the whole image.
    SimServoConfig mute = Servo(2);
    mute.muteBlock = 2;
    StartBus({Servo(1), mute});
    const std::vector<uint8_t> image = SimFirmwareImage::Build({1, 31, "ctl test"}, std::vector<uint8_t>(300, 0x5A));
    const std::string file = File("firmware.bin");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                 static_cast<std::streamsize>(image.size()));

    Outcome run = Ctl({"flash", "1", file, "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The 300 bytes of payload and the header fill three blocks of 128 bytes, 384 in all.
    EXPECT_EQ(run.Objects().back()["blocks"], 3);
    EXPECT_EQ(bus->KeptImage(1), image);
    // The version byte 31 given to Build() reads as 3.1. An answer at all shows that the servo has
    // left its boot loader and is back at its own rate.
    run = Ctl({"read", "1", "firmware_version"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("firmware_version = 3.1"), std::string::npos) << run.out;

    // A transfer that breaks off ends with 5, while a file that can't be read ends with 1.
    run = Ctl({"flash", "2", file});
    EXPECT_EQ(run.exit, 5);
    EXPECT_NE(run.err.find("block 2 of 3 was not acknowledged"), std::string::npos) << run.err;

    run = Ctl({"flash", "1", File("missing.bin")});
    EXPECT_EQ(run.exit, 1);
}

// flash against python3-xmodem's receiver (an XMODEM-CRC written independently of ours) behind
// tests/firmware/xmodem_receive.py on a pseudo-terminal: it keeps exactly the blocks sent.
TEST_F(CtlTest, FlashIsByteIdenticalAtAnIndependentReceiver) {
    if (std::system("/usr/bin/python3 -c 'import xmodem' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-xmodem is not installed (./test installs it)";
    std::ifstream sample(VORNAK_SOURCE_DIR "/firmware/samples/mirok_1.2.bin", std::ios::binary);
    // Exactly three full blocks, so no padding is sent and the received file can be compared byte
    // for byte.
    std::vector<char> image(3 * 128);
    ASSERT_TRUE(sample.read(image.data(), static_cast<std::streamsize>(image.size())));
    const std::string file = File("image.bin"), received = File("received.bin");
    std::ofstream(file, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));

    int toReceiver[2], fromReceiver[2];
    ASSERT_EQ(::pipe(toReceiver), 0);
    ASSERT_EQ(::pipe(fromReceiver), 0);
    const pid_t receiver = ::fork();
    ASSERT_GE(receiver, 0);
    // The child has to end in exec or _exit(); returning from here would run the rest of the tests
    // a second time.
    if (receiver == 0) {
        ::dup2(toReceiver[0], 0);
        ::dup2(fromReceiver[1], 1);
        // Standard input and output are duplicates by now. If the child kept its copy of
        // toReceiver[1], its own input would never reach the end.
        for (int fd : {toReceiver[0], toReceiver[1], fromReceiver[0], fromReceiver[1]}) ::close(fd);
        ::execl("/usr/bin/python3", "python3", VORNAK_SOURCE_DIR "/tests/firmware/xmodem_receive.py",
                received.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toReceiver[0]);
    ::close(fromReceiver[1]);
    // The parent has closed its copy of the write end, so fgets() below returns null if the
    // receiver dies instead of waiting forever. The stream now owns the descriptor, and fclose()
    // closes it.
    FILE* lines = ::fdopen(fromReceiver[0], "r");
    char slave[256] = {};
    // The receiver's first line is the path of its pseudo-terminal; reading it also waits until
    // the receiver is ready.
    ASSERT_NE(std::fgets(slave, sizeof slave, lines), nullptr);
    slave[std::strcspn(slave, "\n")] = '\0';

    std::ostringstream out, err;
    // Calls RunCtl() directly, because Ctl() would use the bus and this test starts none.
    const int exit = RunCtl({"--port", slave, "flash", "1", file}, out, err);
    ::close(toReceiver[1]);  // the receiver lets the line go
    int status = 0;
    ::waitpid(receiver, &status, 0);
    std::fclose(lines);
    EXPECT_EQ(exit, 0) << err.str();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(received, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<char> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, image);
}

// The exit codes of the real program, its errors one line each on standard error.
TEST_F(CtlTest, ExitCodesOfTheProgram) {
    StartBus({Servo(1)});
    // Both are local to this test and unknown to TearDown(), so they are closed at the end of the
    // test.
    CServoCmd holder;  // holds a second bus's device: busy
    CSimBus busy({Servo(1)});
    ASSERT_TRUE(busy.Start());
    ASSERT_EQ(holder.OpenPath(busy.SlavePath()), 1);
    const std::string errFile = File("stderr.txt"), outFile = File("stdout.txt");
    struct Case {
        std::string arguments;
        int exit;
    };
    // 0 is success, 1 a command line that is refused, 2 a servo that does not answer, 3 a port
    // that cannot be opened. So ping 9 gives 2 as a valid ID with nobody there, while ping 254
    // gives 1.
    const Case cases[] = {
        {"--help", 0},
        {"--port " + bus->SlavePath() + " ping 1", 0},
        {"--port " + bus->SlavePath() + " ping 9", 2},
        {"--port " + bus->SlavePath() + " --timeout 5 read 9 led", 2},
        {"--port /nonexistent/tty ping 1", 3},
        {"--port COM99999999999 ping 1", 3},
        {"--port " + busy.SlavePath() + " ping 1", 3},
        {"ping 1", 1},
        {"--simulate frobnicate", 1},
        {"--simulate --rate fast ping 1", 1},
        {"--simulate ping", 1},
        {"--simulate ping 254", 1},
        {"--simulate --bogus ping 1", 1},
        {"--simulate --json ping 5", 2},
        {"--simulate monitor --timeout 200", 0},
        {"--simulate monitor extra", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command = std::string(VORNAKCTL_PROGRAM) + " " + c.arguments + " >" + outFile + " 2>" + errFile;
        // system() returns a wait status, not the exit code, so it has to be taken apart with
        // WIFEXITED and WEXITSTATUS.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exit);
        std::ifstream err(errFile);
        const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.exit == 0 ? 0 : 1) << text;
    }
    holder.Close();
    busy.Stop();
}

}  // namespace
