// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlCommands.h"

#include <algorithm>
#include <cstdio>

#include "ServoPacket.h"

namespace CtlCommands {

namespace {

using nlohmann::json;
using RegisterTable::Register;

// Hands back the exit code of the error line, so a command can print and return in one statement.
int BadId(CtlOutput& output, const std::string& text) {
    return output.Error(kExitUsage, "not a servo ID (0..253): " + text);
}

const char* MemoryName(const Register& reg) { return reg.memory == RegisterTable::Memory::Eeprom ? "eeprom" : "ram"; }
const char* AccessName(const Register& reg) { return reg.access == RegisterTable::Access::ReadOnly ? "r" : "rw"; }

}  // namespace

// Shared by Read and Write, so a register looks the same after either: the decoded text with the
// raw value beside it, or both as fields of one JSON object.
void ShowRegister(CtlOutput& output, uint8_t id, const Register& reg, int value) {
    const std::string text = RegisterTable::Text(reg, value);
    output.Result(std::string(reg.name) + " = " + text + " (raw " + std::to_string(value) + ")",
                  json{{"id", id}, {"name", reg.name}, {"address", reg.address}, {"raw", value}, {"text", text}});
}

int Ping(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    int exit = kExitOk;
    // No answer means the reason has gone through exit, which is then all that is left to return.
    // The other commands here use exit in the same way.
    auto answer = ctx.Ask(*id, ServoPacket::kPing, {}, 0, &exit);
    if (!answer) return exit;
    char error[8];
    std::snprintf(error, sizeof error, "0x%02X", answer->error);
    ctx.output.Result("ID " + std::to_string(*id) + " answered at " + std::to_string(ctx.bus.Rate()) +
                          " baud, error byte " + error,
                      json{{"id", *id}, {"rate", ctx.bus.Rate()}, {"error", answer->error}});
    return exit;
}

// Takes two forms. A register name alone reads that register at its own size and shows its value.
// A number, or a name with a byte count, reads raw bytes from that address, one byte if no count
// is given, and then decodes the registers they cover.
int Read(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    const Register* reg = RegisterTable::ByName(args[1]);
    int exit = kExitOk;
    if (reg && args.size() == 2) {
        auto bytes = ctx.ReadBytes(*id, reg->address, reg->size, &exit);
        if (!bytes) return exit;
        ShowRegister(ctx.output, *id, *reg, RegisterTable::ValueOf(*reg, *bytes));
        return exit;
    }
    // With a count, a name stands only for its address; the register's size no longer matters.
    auto address = reg ? std::optional<long>(reg->address) : RegisterTable::Number(args[1]);
    if (!address || *address < 0 || *address > 255)
        return ctx.output.Error(kExitUsage,
                                args[1] + ": no register by that name, nor an address 0..255 (see vornakctl registers)");
    long count = 1;
    if (args.size() == 3) {
        auto n = RegisterTable::Number(args[2]);
        // The last byte may be at address 255 at most: from address 250 a count of 6 passes, as
        // 250 + 6 = 256, and 7 is refused.
        if (!n || *n < 1 || *address + *n > 256)
            return ctx.output.Error(kExitUsage, "not a byte count for address " + std::to_string(*address) + ": " + args[2]);
        count = *n;
    }
    auto bytes = ctx.ReadBytes(*id, static_cast<int>(*address), static_cast<int>(count), &exit);
    if (!bytes) return exit;
    if (ctx.output.Json()) {
        // In JSON the raw bytes form one object of their own, followed by one object for each
        // register decoded below.
        ctx.output.Result({}, json{{"id", *id}, {"address", *address}, {"bytes", *bytes}});
    } else {
        std::string line = "address " + std::to_string(*address) + ":";
        for (uint8_t byte : *bytes) line += " " + std::to_string(byte);
        ctx.output.Result(line, {});
    }
    // The registers that lie wholly within the bytes read.
    for (const Register& each : RegisterTable::kRegisters) {
        const long offset = each.address - *address;
        // Reading 4 bytes from address 40, a two-byte register at 42 has offset 2 and is shown, as
        // 2 + 2 = 4. One at 43 would need a fifth byte and is skipped, so no value is built from
        // half a register.
        if (offset < 0 || offset + each.size > count) continue;
        ShowRegister(ctx.output, *id, each,
                     RegisterTable::ValueOf(each, std::span(*bytes).subspan(static_cast<size_t>(offset))));
    }
    return exit;
}

// Works in three steps: parse all assignments, write them through the register writer, then read
// each register back and compare. The exit code is kExitOk only if the write went through and the
// values read match.
int Write(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    // Every assignment is checked before anything is sent.
    std::vector<CRegisterWriter::Write> writes;
    for (size_t i = 1; i < args.size(); ++i) {
        // Splits at the first equals sign; whatever follows it, further equals signs included,
        // goes to the register's own parser.
        const size_t eq = args[i].find('=');
        if (eq == std::string::npos) return ctx.output.Error(kExitUsage, "NAME=VALUE expected: " + args[i]);
        const std::string name = args[i].substr(0, eq);
        const Register* reg = RegisterTable::ByName(name);
        if (!reg) return ctx.output.Error(kExitUsage, "no register named " + name + " (see vornakctl registers)");
        std::string why;
        auto value = RegisterTable::Parse(*reg, args[i].substr(eq + 1), &why);
        if (!value) return ctx.output.Error(kExitUsage, why + "; nothing written");
        writes.push_back({reg, *value});
    }
    int exit = kExitOk;
    const CServoRequests::Report report = ctx.WriteReporter(&exit);
    // The outcome carries the ID at which the servo is to be read afterwards, and its return
    // level, which says whether reading back is possible at all.
    const CRegisterWriter::Outcome outcome = ctx.Writer().Apply(*id, writes, report);
    if (!outcome.Ok()) return ctx.output.Error(CtlContext::ExitFor(outcome.result), outcome.text);
    // The writes have gone out, but nothing can confirm them, so this ends with the verify code
    // and not with success.
    if (outcome.returnLevel == ControlTable::kReturnNone)
        return ctx.output.Error(kExitVerify, "status_return_level 0: the servo does not answer reads, nothing compared");
    // Read back: what the servo holds now.
    for (const CRegisterWriter::Write& write : CRegisterWriter::InOrder(writes)) {
        const Register& reg = *write.reg;
        // Asks outcome.id, since a write to the ID register may have moved the servo away from the
        // ID given.
        auto bytes = ctx.requests.ReadBytes(outcome.id, reg.address, reg.size, report);
        if (!bytes) return exit;
        const int now = RegisterTable::ValueOf(reg, *bytes);
        ShowRegister(ctx.output, outcome.id, reg, now);
        // A mismatch does not end the loop: the remaining registers are still read and shown, and
        // exit keeps the failure.
        if (now != write.value)
            exit = ctx.output.Error(kExitVerify, std::string(reg.name) + ": wrote " + std::to_string(write.value) +
                                                     ", reads " + std::to_string(now));
    }
    return exit;
}

int Dump(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    int exit = kExitOk;
    // The read starts at address 0, so a register's address is also its index in the bytes; the
    // subspan below relies on that.
    auto bytes = ctx.ReadBytes(*id, 0, RegisterTable::kEnd, &exit);
    if (!bytes) return exit;
    for (const Register& reg : RegisterTable::kRegisters) {
        const int value = RegisterTable::ValueOf(reg, std::span(*bytes).subspan(reg.address));
        const std::string text = RegisterTable::Text(reg, value);
        char line[160];
        // A longer text is cut at the end of the buffer in this line only; the JSON object takes
        // the whole text.
        std::snprintf(line, sizeof line, "%3d %-22s %-6s %-2s %6d  %s", reg.address, std::string(reg.name).c_str(),
                      MemoryName(reg), AccessName(reg), value, text.c_str());
        ctx.output.Result(line, json{{"id", *id}, {"name", reg.name}, {"address", reg.address}, {"raw", value},
                                     {"text", text}, {"memory", MemoryName(reg)}, {"access", AccessName(reg)}});
    }
    return exit;
}

int Reset(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    int exit = kExitOk;
    const CServoRequests::Report report = ctx.WriteReporter(&exit);
    // The return level decides how the reset can be confirmed: by the servo's own answer, or by
    // finding it afterwards under its factory settings.
    auto level = ctx.Writer().ReturnLevel(*id, report);
    if (!level) return exit;
    if (*level == ControlTable::kReturnAll) {
        auto answer = ctx.requests.Ask(*id, ServoPacket::kReset, {}, 0, report);
        // An answer alone is not enough: with a refusal bit set in its error byte, the success
        // line is not printed.
        if (!answer || (answer->error & ControlTable::kRefusalBits)) return exit;
    } else {
        // No answer to wait for: the servo is confirmed where the factory settings put it.
        ctx.requests.Tell(*id, ServoPacket::kReset, {}, {*id});
        std::string why;
        // After a reset the servo is expected at the factory ID and rate, whatever it used before,
        // so the bus has to go there to find it.
        const uint32_t rate = *ControlTable::CodeToBaud(ControlTable::kFactoryBaudCode);
        // Keeps this one read silent, as its failure is told by the error line below, together
        // with the ID and rate tried.
        const CServoRequests::Report none = [](CServoRequests::Fault, const std::string&) {};
        // The port is reopened only if the rate differs, and the servo is asked only if that
        // worked. So why holds text when the port failed to open, and is left out of the message
        // when the servo merely stayed silent.
        if ((rate != ctx.bus.Rate() && !ctx.bus.Reopen(rate, &why)) ||
            !ctx.requests.ReadBytes(ControlTable::kFactoryId, ControlTable::kId, 1, none))
            return ctx.output.Error(kExitVerify, "ID " + std::to_string(*id) + ": reset sent, not confirmed (ID " +
                                                     std::to_string(ControlTable::kFactoryId) + " does not answer at " +
                                                     std::to_string(rate) + " baud" + (why.empty() ? "" : ": " + why) + ")");
    }
    ctx.output.Result("ID " + std::to_string(*id) + " reset to its factory settings",
                      json{{"id", *id}, {"reset", true}});
    return exit;
}

// Needs only the output, since the list comes from the built-in table and no servo is asked.
int Registers(CtlOutput& output) {
    for (const Register& reg : RegisterTable::kRegisters) {
        char line[120];
        std::snprintf(line, sizeof line, "%3d %-22s %d byte%s %-6s %-2s %d..%d", reg.address,
                      std::string(reg.name).c_str(), reg.size, reg.size == 1 ? " " : "s", MemoryName(reg),
                      AccessName(reg), reg.min, reg.max);
        output.Result(line, json{{"name", reg.name}, {"address", reg.address}, {"size", reg.size},
                                 {"memory", MemoryName(reg)}, {"access", AccessName(reg)}, {"min", reg.min},
                                 {"max", reg.max}});
    }
    return kExitOk;
}

}  // namespace CtlCommands
