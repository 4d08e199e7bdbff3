// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CServoRequests.h"
#include "SettingsRestore.h"
#include "SimBusFixture.h"

using namespace std::chrono_literals;

namespace {

using Result = SettingsRestore::Outcome::Result;

// The answer sizes the GUI's pages take while a register window asks beside them.
const std::set<int> kPageLens{2, 3, 4, 6, 10, 14, 15};

// Requests on the simulated bus beside a "page": the fixture's receiver keeps every byte, the
// collector listens too, as in the GUI.
class SettingsRestoreTest : public SimBusFixture {
protected:
    void SetUp() override {
        StartBus({Servo(1), Servo(2)});
        ASSERT_TRUE(cmd.AddListener(&heard));
        Open(1000000);
        requests.SetSharedLine(kPageLens);
    }
    void TearDown() override {
        StopPolling();
        cmd.Close();
        cmd.RemoveListener(&heard);
        SimBusFixture::TearDown();
    }
    // A page polling servo id's status (answers of LEN 10) every 5 ms while the test runs.
    void PollStatus(uint8_t id) {
        m_poller = std::thread([this, id] {
            CBusSender page(&cmd);
            while (!m_stop.load()) {
                page.SendPacket(id, ServoPacket::kRead, {36, 8});
                std::this_thread::sleep_for(5ms);
            }
        });
    }
    void StopPolling() {
        m_stop.store(true);
        if (m_poller.joinable()) m_poller.join();
    }
    std::vector<uint8_t> Eeprom(uint8_t id) {
        auto table = bus->Registers(id);
        if (!table) return {};
        return {table->begin(), table->begin() + SettingsRestore::kEepromBytes};
    }
    const CServoRequests::Report report = [this](CServoRequests::Fault, const std::string& text) {
        problems.push_back(text);
    };

    CAnswerCollector heard;
    CBusSender sender{&cmd};
    CServoRequests requests{cmd, sender, heard};
    std::vector<std::string> problems;
    const SettingsRestore::Reopen reopen = [this](uint32_t rate, std::string* why) {
        cmd.Close();
        cmd.SetBaudRate(rate);
        if (cmd.OpenPath(bus->SlavePath()) == 1) return true;
        *why = cmd.LastError();
        return false;
    };

private:
    std::thread m_poller;
    std::atomic<bool> m_stop{false};
};

// Reads are split so that no answer has a size a page takes, and still cover every byte.
TEST(ServoRequestsReadSizes, AvoidTheSizesOtherUsersTake) {
    struct Case {
        int count;
        std::set<int> taken;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {44, {}, {18, 18, 8}},
        {19, {}, {18, 1}},
        {44, kPageLens, {18, 17, 9}},  // never 8 parameters: LEN 10 is the Control page's status
        {19, kPageLens, {16, 3}},
        {1, {}, {1}},
    };
    CServoCmd port;
    CBusSender sender(&port);
    CAnswerCollector heard;
    for (const Case& c : cases) {
        CServoRequests requests(port, sender, heard);
        requests.SetSharedLine(c.taken);
        EXPECT_EQ(requests.ReadSizes(c.count), c.sizes) << c.count;
    }
}

// Where every split of a read has a size a page takes (a 2-byte read beside the Control page's
// 1-byte and the Limit page's 2-byte answers), the registers after it are read too; the end of
// the table bounds that.
TEST(ServoRequestsReadSizes, ReadWiderWhereEverySplitIsTaken) {
    struct Case {
        int address, count;
        std::set<int> taken;
        int width;
    };
    const Case cases[] = {
        {36, 2, {}, 2},
        {36, 2, kPageLens, 3},  // present position: 36..38, LEN 5
        {30, 12, kPageLens, 12},  // 12 reads as it is: LEN 14 is split into sizes nobody takes
        {24, 1, kPageLens, 3},
        {RegisterTable::kEnd - 1, 1, kPageLens, 1},  // nothing after the last register
    };
    CServoCmd port;
    CBusSender sender(&port);
    CAnswerCollector heard;
    for (const Case& c : cases) {
        CServoRequests requests(port, sender, heard);
        requests.SetSharedLine(c.taken);
        EXPECT_EQ(requests.ReadWidth(c.address, c.count), c.width) << c.address << " " << c.count;
    }
}

// Backup beside a page that polls the same servo: the page's answers are never taken for the
// backup's, and a restore after a factory reset brings every setting back, ID and rate last.
TEST_F(SettingsRestoreTest, BackupAndRestoreBesideAPollingPage) {
    const CRegisterWriter::Outcome written = CRegisterWriter(requests, reopen).Apply(
        1, {{RegisterTable::ByName("max_torque"), 600}, {RegisterTable::ByName("cw_angle_limit"), 100},
            {RegisterTable::ByName("return_delay_time"), 30}, {RegisterTable::ByName("id"), 9}}, report);
    ASSERT_TRUE(written.Ok()) << written.text;
    const std::vector<uint8_t> settings = Eeprom(9);

    PollStatus(9);
    auto backup = SettingsRestore::Read(requests, 9, report);
    ASSERT_TRUE(backup) << ::testing::PrintToString(problems);
    EXPECT_EQ(backup->registers.at("max_torque"), 600);
    EXPECT_EQ(backup->registers.at("id"), 9);
    StopPolling();

    cmd.SendPacket(9, ServoPacket::kReset, {});
    TakeAll();
    ASSERT_NE(Eeprom(1), settings);

    PollStatus(1);
    const SettingsRestore::Outcome outcome = SettingsRestore::Restore(requests, 1, *backup, {}, reopen, report);
    EXPECT_EQ(outcome.result, Result::Restored) << outcome.text << ::testing::PrintToString(problems);
    EXPECT_EQ(outcome.id, 9);
    EXPECT_TRUE(outcome.differences.empty());
    EXPECT_EQ(outcome.before.size(), 4u);  // the factory reset changed the four settings
    StopPolling();
    EXPECT_EQ(Eeprom(9), settings);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// A backup of another model writes nothing, unless the registers to write are chosen; then only
// those change.
TEST_F(SettingsRestoreTest, AnotherModelOnlyWithChosenRegisters) {
    auto backup = SettingsRestore::Read(requests, 1, report);
    ASSERT_TRUE(backup);
    backup->model = 9;
    backup->registers["max_torque"] = 321;
    backup->registers["alarm_led"] = 5;
    backup->registers["id"] = 2;  // in use: never written, as it is not chosen
    const std::vector<uint8_t> before = Eeprom(1);

    SettingsRestore::Outcome outcome = SettingsRestore::Restore(requests, 1, *backup, {}, reopen, report);
    EXPECT_EQ(outcome.result, Result::OtherModel);
    EXPECT_NE(outcome.text.find("model"), std::string::npos) << outcome.text;
    EXPECT_EQ(Eeprom(1), before);

    outcome = SettingsRestore::Restore(requests, 1, *backup, {"max_torque", "alarm_led"}, reopen, report);
    EXPECT_EQ(outcome.result, Result::Restored) << outcome.text;
    EXPECT_EQ(outcome.id, 1);
    const auto table = bus->Registers(1);
    ASSERT_TRUE(table);
    EXPECT_EQ(SimTable::Get16(*table, ControlTable::kMaxTorque), 321);
    EXPECT_EQ((*table)[ControlTable::kAlarmLed], 5);
    EXPECT_EQ((*table)[ControlTable::kId], 1);
}

// The backup's ID answering already: nothing is written.
TEST_F(SettingsRestoreTest, AnIdInUseWritesNothing) {
    auto backup = SettingsRestore::Read(requests, 1, report);
    ASSERT_TRUE(backup);
    backup->registers["id"] = 2;
    backup->registers["max_torque"] = 100;
    const std::vector<uint8_t> before = Eeprom(1);
    const SettingsRestore::Outcome outcome = SettingsRestore::Restore(requests, 1, *backup, {}, reopen, report);
    EXPECT_EQ(outcome.result, Result::IdInUse);
    EXPECT_NE(outcome.text.find("ID 2 already answers"), std::string::npos) << outcome.text;
    EXPECT_EQ(Eeprom(1), before);
}

}  // namespace
