// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlBackup.h"

#include <fstream>
#include <sstream>

#include "BackupFile.h"
#include "CtlCommands.h"

namespace CtlBackup {

namespace {

using nlohmann::json;
using RegisterTable::Register;

// The EEPROM block: model, firmware and every setting.
constexpr int kEepromBytes = ControlTable::kAlarmShutdown + 1;

bool LastOnes(const Register& reg) {
    return reg.address == ControlTable::kStatusReturnLevel || reg.address == ControlTable::kBaudRate ||
           reg.address == ControlTable::kId;
}

}  // namespace

int Backup(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return ctx.output.Error(kExitUsage, "not a servo ID (0..253): " + args[0]);
    int exit = kExitOk;
    auto bytes = ctx.ReadBytes(*id, 0, kEepromBytes, &exit);
    if (!bytes) return exit;
    const BackupFile::Backup backup = BackupFile::FromTable(bytes->data(), bytes->size());
    std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
    file << BackupFile::ToJson(backup);
    file.close();
    if (!file) return ctx.output.Error(kExitUsage, args[1] + ": cannot write the file");
    ctx.output.Result("ID " + std::to_string(*id) + " backed up to " + args[1] + " (" +
                          std::to_string(backup.registers.size()) + " registers)",
                      json{{"id", *id}, {"file", args[1]}, {"registers", backup.registers.size()},
                           {"model", backup.model}, {"firmware", backup.firmware}});
    return exit;
}

int Restore(CtlContext& ctx, const std::vector<std::string>& args) {
    auto id = CtlContext::ParseId(args[0]);
    if (!id) return ctx.output.Error(kExitUsage, "not a servo ID (0..253): " + args[0]);
    std::ifstream file(args[1], std::ios::binary);
    if (!file) return ctx.output.Error(kExitUsage, args[1] + ": cannot read the file");
    std::stringstream text;
    text << file.rdbuf();
    std::string why;
    auto backup = BackupFile::Parse(text.str(), &why);
    if (!backup) return ctx.output.Error(kExitUsage, args[1] + ": " + why + "; nothing written");

    int exit = kExitOk;
    auto before = ctx.ReadBytes(*id, 0, kEepromBytes, &exit);
    if (!before) return exit;
    why = BackupFile::ModelRefusal(*backup, (*before)[ControlTable::kModelCode]);
    if (!why.empty()) return ctx.output.Error(kExitUsage, args[1] + ": " + why + "; nothing written");

    // The registers in the order they are written.
    std::vector<const Register*> order;
    for (const Register& reg : RegisterTable::kRegisters)
        if (backup->registers.count(std::string(reg.name)) && !LastOnes(reg)) order.push_back(&reg);
    for (int address : {ControlTable::kStatusReturnLevel, ControlTable::kBaudRate, ControlTable::kId})
        order.push_back(RegisterTable::ByAddress(address));

    // The backup's ID must not be another servo's: refused before anything is written (at this
    // rate; at the backup's rate, just before the ID is written).
    const int newId = backup->registers.at("id");
    if (newId != *id && ctx.IdTaken(static_cast<uint8_t>(newId), &exit)) return exit;
    const uint32_t foundAt = ctx.bus.Rate();
    int level = (*before)[ControlTable::kStatusReturnLevel];
    uint8_t target = *id;
    for (const Register* reg : order) {
        const int value = backup->registers.at(std::string(reg->name));
        if (reg->address == ControlTable::kId && value != target && ctx.bus.Rate() != foundAt &&
            ctx.IdTaken(static_cast<uint8_t>(value), &exit))
            return exit;
        if (!ctx.WriteRegister(target, *reg, value, level == ControlTable::kReturnAll, &exit)) return exit;
        if (reg->address == ControlTable::kStatusReturnLevel) level = value;
        if (reg->address == ControlTable::kId) target = static_cast<uint8_t>(value);
        if (reg->address == ControlTable::kBaudRate) {
            ctx.bus.WaitUntilSent(std::chrono::seconds(1));
            if (!ctx.bus.Reopen(*ControlTable::CodeToBaud(static_cast<uint8_t>(value)), &why))
                return ctx.output.Error(kExitPort, why);
        }
    }
    if (level == ControlTable::kReturnNone)
        return ctx.output.Error(kExitVerify, "status_return_level 0: the servo does not answer reads, nothing compared");

    auto after = ctx.ReadBytes(target, 0, kEepromBytes, &exit);
    if (!after) return exit;
    const BackupFile::Backup now = BackupFile::FromTable(after->data(), after->size());
    int differ = 0;
    for (const Register* reg : order) {
        const std::string name(reg->name);
        const int want = backup->registers.at(name), got = now.registers.at(name);
        if (want == got) continue;
        ++differ;
        ctx.output.Result(name + " differs: backup " + std::to_string(want) + ", servo " + std::to_string(got),
                          json{{"id", target}, {"name", name}, {"backup", want}, {"servo", got}});
    }
    if (backup->firmware != now.firmware)
        ctx.output.Note("note: the backup is of firmware " + std::to_string(backup->firmware) + ", the servo has " +
                        std::to_string(now.firmware));
    if (differ > 0) return ctx.output.Error(kExitVerify, std::to_string(differ) + " registers differ after the restore");
    ctx.output.Result("ID " + std::to_string(target) + " restored from " + args[1] + " at " +
                          std::to_string(ctx.bus.Rate()) + " baud; every register reads back equal",
                      json{{"id", target}, {"file", args[1]}, {"rate", ctx.bus.Rate()}, {"restored", true}});
    return exit;
}

}  // namespace CtlBackup
