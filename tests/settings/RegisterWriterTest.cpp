// SPDX-License-Identifier: GPL-3.0-or-later
// CRegisterWriter on a line of its own, as vornakctl uses it, against the simulated bus: the
// writes a servo refuses and the rates a port cannot take, which the command line's own range
// checks never let through.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CRegisterWriter.h"
#include "CServoRequests.h"
#include "SimBusFixture.h"

namespace {

using Result = CRegisterWriter::Outcome::Result;

const RegisterTable::Register* Reg(const char* name) { return RegisterTable::ByName(name); }

class RegisterWriterTest : public SimBusFixture {
protected:
    void Start(std::vector<SimServoConfig> servos) {
        StartBus(std::move(servos));
        cmd.SetPaced(false);
        cmd.SetReceiver(&heard);  // the collector takes every byte, as vornakctl's does
        Open(1000000);
    }
    // The port reopened at a rate, as vornakctl's bus does. The adapter cannot take the rates of
    // refused: the driver is asked for no rate at all there, which it refuses as it would a rate
    // beyond it, and the port stays closed.
    CRegisterWriter::Reopen Adapter(std::set<uint32_t> refused) {
        return [this, refused](uint32_t rate, std::string* why) {
            cmd.Close();
            cmd.SetBaudRate(refused.count(rate) ? 0 : rate);
            if (cmd.OpenPath(bus->SlavePath()) == 1) return true;
            *why = cmd.LastError();
            return false;
        };
    }
    CRegisterWriter::Outcome Apply(uint8_t id, std::vector<CRegisterWriter::Write> writes,
                                   std::set<uint32_t> refusedRates = {}) {
        return CRegisterWriter(requests, Adapter(std::move(refusedRates))).Apply(id, std::move(writes), report);
    }
    // The servo's settings, model to alarm shutdown (IDs change with writes).
    std::vector<uint8_t> Eeprom(uint8_t id) {
        auto table = bus->Registers(id);
        if (!table) return {};
        return {table->begin(), table->begin() + ControlTable::kAlarmShutdown + 1};
    }
    static int Value(const SimTable::Table& table, const RegisterTable::Register& reg) {
        return reg.size == 2 ? SimTable::Get16(table, reg.address) : table[reg.address];
    }
    int Register(uint8_t id, const RegisterTable::Register& reg) {
        const auto table = bus->Registers(id);
        return table ? Value(*table, reg) : -1;
    }
    // The program's WRITE packets on the wire so far.
    size_t WritesOnTheWire() const {
        size_t writes = 0;
        for (const SimTraceEntry& entry : bus->Trace().Entries())
            writes += !entry.fromServos && entry.text.find(" WRITE ") != std::string::npos;
        return writes;
    }

    CAnswerCollector heard;
    CBusSender sender{&cmd};
    CServoRequests requests{cmd, sender, heard};
    std::vector<std::string> conditions;
    const CServoRequests::Report report = [this](CServoRequests::Fault, const std::string& text) {
        conditions.push_back(text);
    };
};

// A write the servo refuses (its status carries the range or the instruction bit) ends the writes
// as refused, never as written: what came before it is written, nothing after it is sent.
TEST_F(RegisterWriterTest, ARefusedWriteStopsTheRest) {
    struct Case {
        const char* name;
        uint8_t alarm;  // standing bits in every status of the servo
        std::vector<CRegisterWriter::Write> writes;
        size_t written;       // the writes taken before the refusal
        const char* refused;  // the write the text names
    };
    const Case cases[] = {
        {"a value beyond the register's range",
         0,
         {{Reg("cw_angle_limit"), 100}, {Reg("max_torque"), 2000}, {Reg("return_delay_time"), 30}},
         1,
         "max_torque = 2000"},
        {"a return level beyond 2, before the ID",
         0,
         {{Reg("max_torque"), 600}, {Reg("status_return_level"), 3}, {Reg("id"), 9}},
         1,
         "status_return_level = 3"},
        {"the instruction bit in every status", ControlTable::kErrInstruction,
         {{Reg("max_torque"), 600}, {Reg("return_delay_time"), 30}},
         0,
         "max_torque = 600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimServoConfig servo = Servo(1);
        servo.alarm = c.alarm;
        Start({servo});
        const SimTable::Table before = *bus->Registers(1);

        const CRegisterWriter::Outcome outcome = Apply(1, c.writes);
        EXPECT_FALSE(outcome.Ok());
        EXPECT_EQ(outcome.result, Result::Refused) << outcome.text;
        EXPECT_EQ(outcome.written, c.written);
        EXPECT_NE(outcome.text.find("refused"), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find(c.refused), std::string::npos) << outcome.text;
        EXPECT_EQ(outcome.id, 1);
        EXPECT_EQ(outcome.rate, 1000000u);
        // Those before the refused one hold their values; the refused one and those after it do
        // not change (the simulated servo with a standing instruction bit takes the refused write
        // all the same: not checked there).
        const std::vector<CRegisterWriter::Write> order = CRegisterWriter::InOrder(c.writes);
        for (size_t i = 0; i < order.size(); ++i) {
            const RegisterTable::Register& reg = *order[i].reg;
            SCOPED_TRACE(std::string(reg.name));
            if (i < c.written) {
                EXPECT_EQ(Register(1, reg), order[i].value);
            } else if (i > c.written || c.alarm == 0) {
                EXPECT_EQ(Register(1, reg), Value(before, reg));
            }
        }
        EXPECT_EQ(WritesOnTheWire(), c.written + 1);
        EXPECT_EQ(Register(9, *Reg("id")), -1);  // the ID after a refused return level was never written
        cmd.Close();
        bus->Stop();
    }
}

// A new rate is written only where the port can follow: a port that cannot open at it (an adapter
// that cannot take the rate) writes nothing, and goes back to the servo's rate; one that then
// cannot open at the old rate either says so, with nothing written.
TEST_F(RegisterWriterTest, ARateThePortCannotOpenWritesNothing) {
    struct Case {
        const char* name;
        std::set<uint32_t> refused;  // the rates the adapter cannot take
        Result result;
        const char* says;
        bool openAfter;  // the port is open at 1000000 afterwards
    };
    const Case cases[] = {
        {"the new rate refused", {115200}, Result::RateUnavailable, "the port cannot open at 115200 baud", true},
        {"the way back refused too", {115200, 1000000}, Result::PortFailed, "the port did not open again at 1000000 baud",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({Servo(1)});
        const std::vector<uint8_t> before = Eeprom(1);
        const CRegisterWriter::Outcome outcome =
            Apply(1, {{Reg("max_torque"), 600}, {Reg("baud_rate"), ControlTable::BaudToCode(115200)}, {Reg("id"), 7}},
                  c.refused);
        EXPECT_EQ(outcome.result, c.result) << outcome.text;
        EXPECT_EQ(outcome.written, 0u);
        EXPECT_NE(outcome.text.find(c.says), std::string::npos) << outcome.text;
        EXPECT_EQ(outcome.id, 1);
        EXPECT_EQ(Eeprom(1), before);  // rate, max_torque and ID as they were
        EXPECT_EQ(Register(7, *Reg("id")), -1);
        EXPECT_EQ(WritesOnTheWire(), 0u);
        EXPECT_EQ(cmd.IsOpen(), c.openAfter);
        if (c.openAfter) {
            EXPECT_EQ(cmd.BaudRate(), 1000000u);
            EXPECT_TRUE(requests.Answers(1));  // the servo still answers where it was
        }
        cmd.Close();
        bus->Stop();
    }
}

}  // namespace
