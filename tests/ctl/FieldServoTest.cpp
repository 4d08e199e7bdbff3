// SPDX-License-Identifier: GPL-3.0-or-later
// vornakctl's writes, restore, reset and scan against servos and adapters as they are in the
// field, not as we first assumed them: one script, one table of behaviours.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "BackupFile.h"
#include "CSimServo.h"
#include "CtlFixture.h"

namespace {

using namespace std::chrono_literals;

struct Field {
    const char* name;
    const char* servo;  // the servo under test, as vornak-sim's --servo takes it
    bool echo = false;
    int latencyMs = 0;
    unsigned corruptOneIn = 0;
};

const Field kFields[] = {
    {"as first assumed", "1@1000000"},
    {"an ID write answered from the new ID", "1@1000000:idanswer=new"},
    {"EEPROM writes leave it deaf 10 ms", "1@1000000:eeprom=10"},
    {"a standing overheating alarm", "1@1000000:alarm=0x04"},
    {"a standing voltage alarm", "1@1000000:alarm=0x01"},
    {"return level 1", "1@1000000:level=1"},
    {"return level 0", "1@1000000:level=0"},
    {"an adapter that echoes", "1@1000000", true},
    {"a 16 ms latency timer", "1@1000000", false, 16},
    {"both, and the new ID answering", "1@1000000:idanswer=new,eeprom=5", true, 16},
    {"a line that corrupts one byte in 300", "1@1000000", false, 0, 300},
};

class FieldServoTest : public CtlFixture, public ::testing::WithParamInterface<Field> {
protected:
    void SetUp() override {
        std::string why;
        auto servo = SimServoConfig::Parse(GetParam().servo, &why);
        ASSERT_TRUE(servo) << why;
        servo->drift = 0;
        m_level = servo->returnLevel;
        m_alarm = servo->alarm != 0;
        StartBus({*servo, Servo(2)});
        bus->SetEcho(GetParam().echo);
        bus->SetLatency(std::chrono::milliseconds(GetParam().latencyMs));
        bus->SetCorruption(GetParam().corruptOneIn);
    }
    int Register(uint8_t id, int address, int size = 1) {
        const auto table = bus->Registers(id);
        if (!table) return -1;
        return size == 2 ? SimTable::Get16(*table, static_cast<uint8_t>(address)) : (*table)[address];
    }
    // A backup of a servo at ID 1 and 1000000 baud, level 2, with max_torque 600.
    std::string BackupFileOfServo1() {
        SimServoConfig config = Servo(1);
        CSimServo reference(config, 1);
        BackupFile::Backup backup = BackupFile::FromTable(reference.Table().data(), reference.Table().size());
        backup.registers["max_torque"] = 600;
        const std::string path = File("servo1.json");
        std::ofstream(path) << BackupFile::ToJson(backup);
        return path;
    }
    bool Noisy() const { return GetParam().corruptOneIn > 0; }
    // What a command that reads back says at return level 0: written, nothing compared.
    int ReadBackExit() const { return m_level == 0 ? 5 : 0; }
    // What a read says of a servo with a standing alarm: the value, and the alarm as its error.
    int ReadExit() const { return m_alarm ? 4 : 0; }

    int m_level = 2;
    bool m_alarm = false;
};

// Every write path of the command line ends as the servo ended: what it reports as done the servo
// holds, a refusal writes nothing, and a standing alarm stops nothing. On a noisy line a command
// may fail, but never says it succeeded when the servo does not hold the values.
TEST_P(FieldServoTest, WritesRestoreResetAndScan) {
    Outcome run = Ctl({"write", "1", "max_torque=500", "temperature_limit=70"});
    if (!Noisy() || run.exit == 0) {
        EXPECT_EQ(run.exit, ReadBackExit()) << run.err;
        EXPECT_EQ(Register(1, ControlTable::kMaxTorque, 2), 500);
        EXPECT_EQ(Register(1, ControlTable::kTemperatureLimit), 70);
    }
    if (std::string(GetParam().servo).find("alarm") != std::string::npos) {
        EXPECT_NE(run.err.find("note: ID 1 reports"), std::string::npos) << run.err;
    }
    if (Noisy()) {
        // Through the noise the scan lists only servos that are there, each once, none as a
        // duplicate. It pings each ID once: a ping whose ID byte the noise turns into another is
        // heard by nobody, so a servo may be missed (which noise hits depends on the timing).
        run = Ctl({"scan", "--json"});
        EXPECT_EQ(run.exit, 0) << run.err;
        const std::vector<nlohmann::json> objects = run.Objects();
        ASSERT_FALSE(objects.empty()) << run.out;
        std::set<int> ids;
        for (size_t i = 0; i + 1 < objects.size(); ++i) {
            const int id = objects[i]["id"].get<int>();
            EXPECT_TRUE(id == 1 || id == 2) << run.out;
            EXPECT_TRUE(ids.insert(id).second) << run.out;
            EXPECT_FALSE(objects[i]["duplicate"].get<bool>()) << run.out;
        }
        EXPECT_EQ(objects.back()["found"].get<size_t>(), ids.size()) << run.out;
        return;
    }

    // Back to return level 2 from the level the servo came with (at 0 it answers pings only, at
    // 1 no write): it answers reads again. Then back to its own level for the rest.
    run = Ctl({"write", "1", "status_return_level=2"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Register(1, ControlTable::kStatusReturnLevel), ControlTable::kReturnAll);
    run = Ctl({"read", "1", "max_torque"});
    EXPECT_EQ(run.exit, ReadExit()) << run.err;
    EXPECT_NE(run.out.find("max_torque = 500"), std::string::npos) << run.out;
    run = Ctl({"write", "1", "status_return_level=" + std::to_string(m_level)});
    EXPECT_EQ(run.exit, ReadBackExit()) << run.err;
    EXPECT_EQ(Register(1, ControlTable::kStatusReturnLevel), m_level);

    // An ID another servo has: refused before anything is written.
    const std::vector<uint8_t> before = Eeprom(1);
    run = Ctl({"write", "1", "max_torque=400", "id=2"});
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_NE(run.err.find("ID 2 already answers at 1000000 baud"), std::string::npos) << run.err;
    EXPECT_EQ(Eeprom(1), before);

    // A new ID and rate: the command follows the servo and reads it back there.
    run = Ctl({"write", "1", "id=7", "baud_rate=115200"});
    EXPECT_EQ(run.exit, ReadBackExit()) << run.err;
    EXPECT_EQ(Register(7, ControlTable::kBaudRate), ControlTable::BaudToCode(115200));
    EXPECT_EQ(Register(7, ControlTable::kMaxTorque, 2), 500);
    EXPECT_EQ(Register(1, ControlTable::kId), -1);

    // The restore finds the servo at its new place, and brings it back to ID 1 at 1000000 baud.
    run = Ctl({"--rate", "115200", "restore", "7", BackupFileOfServo1()});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Register(1, ControlTable::kBaudRate), ControlTable::BaudToCode(1000000));
    EXPECT_EQ(Register(1, ControlTable::kMaxTorque, 2), 600);
    EXPECT_EQ(Register(1, ControlTable::kStatusReturnLevel), ControlTable::kReturnAll);

    // A reset at the level the servo came with.
    run = Ctl({"write", "1", "status_return_level=" + std::to_string(m_level), "max_torque=300"});
    EXPECT_EQ(run.exit, ReadBackExit()) << run.err;
    run = Ctl({"reset", "1"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Register(1, ControlTable::kMaxTorque, 2), 1023);
    EXPECT_EQ(Register(1, ControlTable::kStatusReturnLevel), ControlTable::kReturnAll);

    run = Ctl({"scan", "--rates", "all", "--json"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.Objects().back()["found"], 2) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Field, FieldServoTest, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<Field>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
