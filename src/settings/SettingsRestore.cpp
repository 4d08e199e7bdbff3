// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsRestore.h"

namespace SettingsRestore {

namespace {

using RegisterTable::Register;
using Result = Outcome::Result;

// Copies a servo's EEPROM settings into a backup and writes a backup back to a servo. Restore
// reads the block once and uses those bytes for the model check, the list of earlier differences
// and the starting return level. It then writes in the order WriteOrder gives and reads the block
// again to compare. The servo's ID and the port's rate can change midway, so each request goes to
// outcome.id and the rate is asked of requests anew.
bool LastOnes(const Register& reg) {
    return reg.address == ControlTable::kStatusReturnLevel || reg.address == ControlTable::kBaudRate ||
           reg.address == ControlTable::kId;
}

// Both maps must hold every name in order, since at() throws on a missing one. WriteOrder picks
// only names the backup has.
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

std::string IdInUse(uint8_t id, uint32_t rate) {
    return "ID " + std::to_string(id) + " already answers at " + std::to_string(rate) +
           " baud: two servos would share it; the ID was not written";
}

}  // namespace

std::optional<BackupFile::Backup> Read(CServoRequests& requests, uint8_t id, const CServoRequests::Report& report) {
    auto bytes = requests.ReadBytes(id, 0, kEepromBytes, report);
    if (!bytes) return std::nullopt;
    return BackupFile::FromTable(bytes->data(), bytes->size());
}

// A name in only that the backup lacks is left out without an error. With only = {"id",
// "baud_rate"} the result is baud_rate, then id.
std::vector<const Register*> WriteOrder(const BackupFile::Backup& backup, const std::set<std::string>& only) {
    auto wanted = [&](const Register& reg) {
        const std::string name(reg.name);
        return backup.registers.count(name) && (only.empty() || only.count(name));
    };
    std::vector<const Register*> order;
    for (const Register& reg : RegisterTable::kRegisters)
        if (wanted(reg) && !LastOnes(reg)) order.push_back(&reg);
    // Each of these changes how the servo is reached or answers, so it may affect only the writes
    // after it.
    for (int address : {ControlTable::kStatusReturnLevel, ControlTable::kBaudRate, ControlTable::kId}) {
        const Register* reg = RegisterTable::ByAddress(address);
        if (wanted(*reg)) order.push_back(reg);
    }
    return order;
}

Outcome Restore(CServoRequests& requests, uint8_t id, const BackupFile::Backup& backup,
                const std::set<std::string>& only, const Reopen& reopen, const CServoRequests::Report& report) {
    // The result starts as Failed, so a plain early return below reports a failure.
    Outcome outcome;
    outcome.id = id;
    auto before = requests.ReadBytes(id, 0, kEepromBytes, report);
    if (!before) return outcome;
    if (only.empty()) {
        outcome.text = BackupFile::ModelRefusal(backup, (*before)[ControlTable::kModelCode]);
        if (!outcome.text.empty()) {
            outcome.result = Result::OtherModel;
            return outcome;
        }
    }
    const std::vector<const Register*> order = WriteOrder(backup, only);
    outcome.before = Compare(order, backup, BackupFile::FromTable(before->data(), before->size()));

    const auto idEntry = backup.registers.find("id");
    // An unchanged ID is not probed: the servo being restored would answer to it itself.
    const bool newId = idEntry != backup.registers.end() && (only.empty() || only.count("id")) && idEntry->second != id;
    if (newId && requests.IdTaken(static_cast<uint8_t>(idEntry->second))) {
        outcome.result = Result::IdInUse;
        outcome.text = IdInUse(static_cast<uint8_t>(idEntry->second), requests.Rate());
        return outcome;
    }
    // The check above reached only servos listening at this rate.
    const uint32_t foundAt = requests.Rate();
    int level = (*before)[ControlTable::kStatusReturnLevel];
    for (const Register* reg : order) {
        const int value = backup.registers.at(std::string(reg->name));
        // Servos at the new rate could not hear the first check. The registers written before this
        // point stay written.
        if (reg->address == ControlTable::kId && value != outcome.id && requests.Rate() != foundAt &&
            requests.IdTaken(static_cast<uint8_t>(value))) {
            outcome.result = Result::IdInUse;
            outcome.text = IdInUse(static_cast<uint8_t>(value), requests.Rate());
            return outcome;
        }
        // The flag follows the level in force before this write, so status_return_level itself
        // goes out under the old level.
        if (!requests.WriteRegister(outcome.id, *reg, value, level == ControlTable::kReturnAll, report)) return outcome;
        if (reg->address == ControlTable::kStatusReturnLevel) level = value;
        if (reg->address == ControlTable::kId) outcome.id = static_cast<uint8_t>(value);
        if (reg->address == ControlTable::kBaudRate) {
            // The command must leave the port at the old rate before reopen closes it.
            requests.WaitUntilSent(std::chrono::seconds(1));
            const uint32_t rate = *ControlTable::CodeToBaud(static_cast<uint8_t>(value));
            if (rate != requests.Rate() && !reopen(rate, &outcome.text)) return outcome;
        }
    }
    // This is the level after the writes; if status_return_level was not among them, it is the one
    // found at the start.
    if (level == ControlTable::kReturnNone) {
        outcome.result = Result::NotCompared;
        outcome.text = "status_return_level 0: the servo does not answer reads, nothing compared";
        return outcome;
    }
    auto after = Read(requests, outcome.id, report);
    if (!after) return outcome;
    outcome.firmware = after->firmware;
    // Only the registers in order are compared, so a partial restore does not list differences
    // elsewhere.
    outcome.differences = Compare(order, backup, *after);
    outcome.result = outcome.differences.empty() ? Result::Restored : Result::Differs;
    return outcome;
}

}  // namespace SettingsRestore
