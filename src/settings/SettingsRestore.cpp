// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsRestore.h"

namespace SettingsRestore {

namespace {

using RegisterTable::Register;
using Result = Outcome::Result;

// Restores a backup between two comparisons of the servo's EEPROM block with the file. Restore
// learns the return level, raises it if reads would go unanswered, reads the block and only then
// hands the values to CRegisterWriter. WriteOrder supplies one list of registers for the writes
// and for both comparisons, so before and differences cover the same registers. Each name in that
// list must be in both backups, because at() throws for a missing one.
std::vector<Difference> Compare(const std::vector<const Register*>& order, const BackupFile::Backup& backup,
                                const BackupFile::Backup& servo) {
    std::vector<Difference> differences;
    for (const Register* reg : order) {
        const std::string name(reg->name);
        const int want = backup.registers.at(name), got = servo.registers.at(name);
        if (want != got) differences.push_back({name, want, got});
    }
    return differences;
}

}  // namespace

std::optional<BackupFile::Backup> Read(CServoRequests& requests, uint8_t id, const CServoRequests::Report& report) {
    auto bytes = requests.ReadBytes(id, 0, kEepromBytes, report);
    if (!bytes) return std::nullopt;
    return BackupFile::FromTable(bytes->data(), bytes->size());
}

std::vector<const Register*> WriteOrder(const BackupFile::Backup& backup, const std::set<std::string>& only) {
    // Only the order is wanted here, so the writes carry 0 as their value; Restore fills in the
    // real ones.
    std::vector<CRegisterWriter::Write> writes;
    for (const Register& reg : RegisterTable::kRegisters) {
        const std::string name(reg.name);
        // A name in only that the backup does not hold is passed over without an error.
        if (backup.registers.count(name) && (only.empty() || only.count(name))) writes.push_back({&reg, 0});
    }
    std::vector<const Register*> order;
    for (const CRegisterWriter::Write& write : CRegisterWriter::InOrder(std::move(writes))) order.push_back(write.reg);
    return order;
}

Outcome Restore(CServoRequests& requests, uint8_t id, const BackupFile::Backup& backup,
                const std::set<std::string>& only, const Reopen& reopen, const CServoRequests::Report& report) {
    using WriteResult = CRegisterWriter::Outcome::Result;
    // Starts as Failed with writes set to Written, so an early return with nothing more filled in
    // stands for a request that failed, not for a refused write.
    Outcome outcome;
    outcome.id = id;
    CRegisterWriter writer(requests, reopen);
    auto level = writer.ReturnLevel(id, report);
    if (!level) return outcome;
    const RegisterTable::Register& levelRegister = *RegisterTable::ByAddress(ControlTable::kStatusReturnLevel);
    // At level 0 nothing can be read: the servo answers reads for the restore.
    const bool raised = *level == ControlTable::kReturnNone;
    if (raised) {
        const auto raise = writer.Apply(id, {{&levelRegister, ControlTable::kReturnAll}}, report, level);
        if (!raise.Ok()) {
            outcome.writes = raise.result;
            outcome.text = raise.text;
            return outcome;
        }
        // Later Apply calls get this level, so they need not read it again and know that the servo
        // now answers.
        level = ControlTable::kReturnAll;
    }
    // Ends a restore that wrote nothing of the file: the servo's level as it was.
    auto unchanged = [&](Result result, std::string text) {
        // level is captured by reference, so after a raise this call passes kReturnAll, the level
        // the servo has until this write is taken.
        if (raised) writer.Apply(id, {{&levelRegister, ControlTable::kReturnNone}}, report, level);
        outcome.result = result;
        outcome.text = std::move(text);
        return outcome;
    };
    // This one read serves both the model check and the first comparison; it has to follow the
    // raise, as a servo at level 0 would not answer it.
    auto before = requests.ReadBytes(id, 0, kEepromBytes, report);
    if (!before) return unchanged(Result::Failed, "");
    if (only.empty()) {
        std::string refusal = BackupFile::ModelRefusal(backup, (*before)[ControlTable::kModelCode]);
        if (!refusal.empty()) return unchanged(Result::OtherModel, refusal);
    }
    const std::vector<const Register*> order = WriteOrder(backup, only);
    // A register at 10 on the servo and 20 in the file is listed here as backup 20, servo 10; if
    // it reads back as 20 later, it is missing from differences.
    outcome.before = Compare(order, backup, BackupFile::FromTable(before->data(), before->size()));

    std::vector<CRegisterWriter::Write> writes;
    for (const Register* reg : order) writes.push_back({reg, backup.registers.at(std::string(reg->name))});
    const CRegisterWriter::Outcome written = writer.Apply(id, writes, report, level);
    // The writes may have included the ID, so the read back below must use the ID the writer ended
    // with.
    outcome.id = written.id;
    outcome.writes = written.result;
    if (!written.Ok()) {
        if (written.written == 0 && written.result == WriteResult::IdInUse)
            return unchanged(Result::IdInUse, written.text);
        outcome.text = written.text;
        return outcome;
    }
    // The file's own level may be 0, and it is in force by now, so a read back would only fail.
    if (written.returnLevel == ControlTable::kReturnNone) {
        outcome.result = Result::NotCompared;
        outcome.text = "status_return_level 0: the servo does not answer reads, nothing compared";
        return outcome;
    }
    auto after = Read(requests, outcome.id, report);
    // Here the result stays Failed while writes says Written: the values went out, but could not
    // be read back.
    if (!after) return outcome;
    outcome.firmware = after->firmware;
    outcome.differences = Compare(order, backup, *after);
    outcome.result = outcome.differences.empty() ? Result::Restored : Result::Differs;
    return outcome;
}

}  // namespace SettingsRestore
