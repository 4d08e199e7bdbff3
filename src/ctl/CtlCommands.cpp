// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlCommands.h"

#include <algorithm>
#include <cstdio>

#include "ServoPacket.h"

namespace CtlCommands {

namespace {

using nlohmann::json;
using RegisterTable::Register;

int BadId(CtlOutput& output, const std::string& text) {
    return output.Error(kExitUsage, "not a servo ID (0..253): " + text);
}

const char* MemoryName(const Register& reg) { return reg.memory == RegisterTable::Memory::Eeprom ? "eeprom" : "ram"; }
const char* AccessName(const Register& reg) { return reg.access == RegisterTable::Access::ReadOnly ? "r" : "rw"; }

// The status return level, read first by the commands that write: the servo answers writes only
// at level 2.
std::optional<int> ReturnLevel(CtlContext& ctx, uint8_t id, int* exit) {
    // A servo at level 0 does not answer this read either, so the caller gets nullopt and stops
    // before it writes.
    auto bytes = ctx.ReadBytes(id, ControlTable::kStatusReturnLevel, 1, exit);
    if (!bytes) return std::nullopt;
    return (*bytes)[0];
}

}  // namespace

// Gives the readable text and the raw number together, in both output forms, so a value can be
// checked whichever way it was entered.
void ShowRegister(CtlOutput& output, uint8_t id, const Register& reg, int value) {
    const std::string text = RegisterTable::Text(reg, value);
    output.Result(std::string(reg.name) + " = " + text + " (raw " + std::to_string(value) + ")",
                  json{{"id", id}, {"name", reg.name}, {"address", reg.address}, {"raw", value}, {"text", text}});
}

// Sends a ping without parameters and reports the error byte of the answer. That byte is shown as
// information; this function does not turn it into a failure.
int Ping(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    int exit = kExitOk;
    auto answer = ctx.Ask(*id, ServoPacket::kPing, {}, 0, &exit);
    if (!answer) return exit;
    char error[8];
    std::snprintf(error, sizeof error, "0x%02X", answer->error);
    ctx.output.Result("ID " + std::to_string(*id) + " answered at " + std::to_string(ctx.bus.Rate()) +
                          " baud, error byte " + error,
                      json{{"id", *id}, {"rate", ctx.bus.Rate()}, {"error", answer->error}});
    return exit;
}

// Works in two ways. A register name alone reads that register at its own size and shows its
// value. A number, or a name followed by a count, reads raw bytes from that address, prints them,
// and then decodes the registers they cover.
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
    auto address = reg ? std::optional<long>(reg->address) : RegisterTable::Number(args[1]);
    if (!address || *address < 0 || *address > 255)
        return ctx.output.Error(kExitUsage, "no register named " + args[1] + " (see vornakctl registers)");
    long count = 1;
    if (args.size() == 3) {
        auto n = RegisterTable::Number(args[2]);
        // The range must end within the 256 addresses: from address 250 a count of 6 is accepted
        // and 7 is refused.
        if (!n || *n < 1 || *address + *n > 256)
            return ctx.output.Error(kExitUsage, "not a byte count for address " + std::to_string(*address) + ": " + args[2]);
        count = *n;
    }
    auto bytes = ctx.ReadBytes(*id, static_cast<int>(*address), static_cast<int>(count), &exit);
    if (!bytes) return exit;
    if (ctx.output.Json()) {
        ctx.output.Result({}, json{{"id", *id}, {"address", *address}, {"bytes", *bytes}});
    } else {
        std::string line = "address " + std::to_string(*address) + ":";
        for (uint8_t byte : *bytes) line += " " + std::to_string(byte);
        ctx.output.Result(line, {});
    }
    // The registers that lie wholly within the bytes read.
    for (const Register& each : RegisterTable::kRegisters) {
        // For 3 bytes from address 30, a two-byte register at 30 is shown, but one at 32 is
        // skipped since 2 + 2 exceeds 3, and one starting at 29 has offset -1.
        const long offset = each.address - *address;
        if (offset < 0 || offset + each.size > count) continue;
        ShowRegister(ctx.output, *id, each,
                     RegisterTable::ValueOf(each, std::span(*bytes).subspan(static_cast<size_t>(offset))));
    }
    return exit;
}

// Runs in phases: parse all assignments, order them, read the return level, check a new ID for a
// clash, write, then read back and compare. The order and the variables target and level keep the
// command talking to the servo while its ID, rate and answering behaviour change under it.
int Write(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    // Every assignment is checked before anything is sent.
    std::vector<std::pair<const Register*, int>> writes;
    for (size_t i = 1; i < args.size(); ++i) {
        const size_t eq = args[i].find('=');
        if (eq == std::string::npos) return ctx.output.Error(kExitUsage, "NAME=VALUE expected: " + args[i]);
        const std::string name = args[i].substr(0, eq);
        const Register* reg = RegisterTable::ByName(name);
        if (!reg) return ctx.output.Error(kExitUsage, "no register named " + name + " (see vornakctl registers)");
        std::string why;
        auto value = RegisterTable::Parse(*reg, args[i].substr(eq + 1), &why);
        if (!value) return ctx.output.Error(kExitUsage, why + "; nothing written");
        writes.emplace_back(reg, *value);
    }
    // The return level, the rate and the ID go last, in that order: until then the servo answers
    // as before, where it was found.
    auto rank = [](const std::pair<const Register*, int>& write) {
        switch (write.first->address) {
            case ControlTable::kStatusReturnLevel: return 1;
            case ControlTable::kBaudRate: return 2;
            case ControlTable::kId: return 3;
            default: return 0;
        }
    };
    // "id=7 baud_rate=1 status_return_level=2" is therefore written back to front. The sort is
    // stable, so registers of rank 0 keep the order they were typed in.
    std::stable_sort(writes.begin(), writes.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    int exit = kExitOk;
    auto level = ReturnLevel(ctx, *id, &exit);
    if (!level) return exit;
    // A new ID that another servo already has is refused before anything is written (at this
    // rate; at a new rate, just before the ID is written).
    for (const auto& [reg, value] : writes)
        if (reg->address == ControlTable::kId && value != *id && ctx.IdTaken(static_cast<uint8_t>(value), &exit))
            return exit;
    // Kept to tell later whether the rate has changed since the first ID check.
    const uint32_t foundAt = ctx.bus.Rate();
    uint8_t target = *id;
    std::string why;
    for (const auto& [reg, value] : writes) {
        // The earlier check could hear only servos at the old rate. If the port has moved since, a
        // servo with the wanted ID may be waiting at the new one, so the question is asked again
        // there. The writes before this one have already been made.
        if (reg->address == ControlTable::kId && value != target && ctx.bus.Rate() != foundAt &&
            ctx.IdTaken(static_cast<uint8_t>(value), &exit))
            return exit;
        // An answer is awaited only at the level that answers writes; at a lower level the wait
        // would end in a failure although the write may have worked.
        if (!ctx.WriteRegister(target, *reg, value, *level == ControlTable::kReturnAll, &exit)) return exit;
        // From here on the servo answers to the new ID, so the read-back must address that one.
        if (reg->address == ControlTable::kId) target = static_cast<uint8_t>(value);
        if (reg->address == ControlTable::kBaudRate) {
            // Reopen closes the port, so the packet with the new rate must have been taken by the
            // writer first. This matters most when no answer was awaited above.
            ctx.bus.WaitUntilSent(std::chrono::seconds(1));
            if (!ctx.bus.Reopen(*ControlTable::CodeToBaud(static_cast<uint8_t>(value)), &why))
                return ctx.output.Error(kExitPort, why);
        }
        // The new level decides whether the rate and ID writes that follow wait for an answer, and
        // whether anything can be read back.
        if (reg->address == ControlTable::kStatusReturnLevel) level = value;
    }
    if (*level == ControlTable::kReturnNone)
        return ctx.output.Error(kExitVerify, "status_return_level 0: the servo does not answer reads, nothing compared");
    // Read back: what the servo holds now.
    for (const auto& [reg, value] : writes) {
        // Reads at the final ID and rate, so a good answer also shows that those two changes took
        // effect.
        auto bytes = ctx.ReadBytes(target, reg->address, reg->size, &exit);
        if (!bytes) return exit;
        const int now = RegisterTable::ValueOf(*reg, *bytes);
        ShowRegister(ctx.output, target, *reg, now);
        // A mismatch sets the exit code but does not stop the loop, so the remaining registers are
        // still shown.
        if (now != value)
            exit = ctx.output.Error(kExitVerify, std::string(reg->name) + ": wrote " + std::to_string(value) +
                                                     ", reads " + std::to_string(now));
    }
    return exit;
}

// Fetches the table with a single request and cuts each register out of that one answer. Each
// register in the table must therefore end at or before kEnd.
int Dump(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    int exit = kExitOk;
    auto bytes = ctx.ReadBytes(*id, 0, RegisterTable::kEnd, &exit);
    if (!bytes) return exit;
    for (const Register& reg : RegisterTable::kRegisters) {
        const int value = RegisterTable::ValueOf(reg, std::span(*bytes).subspan(reg.address));
        const std::string text = RegisterTable::Text(reg, value);
        char line[160];
        // The name is copied into a std::string to give %s a terminated text; the temporary lives
        // until snprintf returns. A line longer than 159 characters would be cut, not overrun the
        // buffer.
        std::snprintf(line, sizeof line, "%3d %-22s %-6s %-2s %6d  %s", reg.address, std::string(reg.name).c_str(),
                      MemoryName(reg), AccessName(reg), value, text.c_str());
        ctx.output.Result(line, json{{"id", *id}, {"name", reg.name}, {"address", reg.address}, {"raw", value},
                                     {"text", text}, {"memory", MemoryName(reg)}, {"access", AccessName(reg)}});
    }
    return exit;
}

// Reads the return level first, because only a servo at the full level confirms a reset. Otherwise
// the packet is sent blind and the command ends with the verify code, so a script does not take it
// for a confirmed reset.
int Reset(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return BadId(ctx.output, args[0]);
    int exit = kExitOk;
    auto level = ReturnLevel(ctx, *id, &exit);
    if (!level) return exit;
    if (*level == ControlTable::kReturnAll) {
        if (!ctx.Ask(*id, ServoPacket::kReset, {}, 0, &exit)) return exit;
    } else {
        ctx.bus.Send(*id, ServoPacket::kReset, {});
        // Gives the writer up to a second to take the packet before the command ends, as no answer
        // is there to wait for.
        ctx.bus.WaitUntilSent(std::chrono::seconds(1));
        return ctx.output.Error(kExitVerify, "ID " + std::to_string(*id) + ": reset sent, not confirmed (status_return_level " +
                                                 std::to_string(*level) + ": the servo does not answer it)");
    }
    ctx.output.Result("ID " + std::to_string(*id) + " reset to its factory settings",
                      json{{"id", *id}, {"reset", true}});
    return exit;
}

// Lists the built-in register table, and so needs only the output and no open port.
int Registers(CtlOutput& output) {
    for (const Register& reg : RegisterTable::kRegisters) {
        char line[120];
        // The singular gets a space where the plural has its "s", which keeps the columns after it
        // aligned.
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
