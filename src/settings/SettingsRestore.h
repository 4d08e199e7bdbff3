// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BackupFile.h"
#include "CServoRequests.h"

// Backing a servo's settings up and writing them back, shared by `vornakctl backup/restore` and
// the GUI's.
//
// A restore checks the servo's model first and writes nothing to a servo of another model unless
// the caller names the registers to write. It writes the ordinary settings, then
// status_return_level, baud_rate and id in that order (until then the servo answers as it was
// found; the port follows the new rate), refuses an ID another servo answers to (before anything
// is written, and again at a new rate just before the ID), then reads everything back at the new
// ID and rate.
namespace SettingsRestore {

// The EEPROM block a backup reads: model, firmware and every setting.
inline constexpr int kEepromBytes = ControlTable::kAlarmShutdown + 1;

struct Difference {
    std::string name;
    int backup = 0;
    int servo = 0;
};

struct Outcome {
    enum class Result {
        Restored,     // every register written reads back as in the backup
        Differs,      // read back, and differences lists what the servo did not keep
        OtherModel,   // nothing written: the servo is of another model (text)
        IdInUse,      // another servo answers to the backup's ID (text), which was not written
        Failed,       // a request failed (reported), or the port did not reopen (text)
        NotCompared,  // written, but a return level 0 answers no read
    };
    Result result = Result::Failed;
    std::string text;
    uint8_t id = 0;                        // the servo's ID when it ended
    std::vector<Difference> before;        // the registers that differed from the backup beforehand
    std::vector<Difference> differences;   // those that still differ after the restore
    std::optional<uint8_t> firmware;       // the servo's firmware, read back
};

// Closes and opens the port at another rate; false with the reason in *why.
using Reopen = std::function<bool(uint32_t rate, std::string* why)>;

// The servo's backup; none after a problem (reported).
std::optional<BackupFile::Backup> Read(CServoRequests& requests, uint8_t id, const CServoRequests::Report& report);

// The registers of the backup in the order a restore writes them; only those of only, when it
// is not empty.
std::vector<const RegisterTable::Register*> WriteOrder(const BackupFile::Backup& backup,
                                                       const std::set<std::string>& only = {});

// Writes backup to the servo id (only the registers of only, when not empty: a servo of another
// model is then accepted).
Outcome Restore(CServoRequests& requests, uint8_t id, const BackupFile::Backup& backup,
                const std::set<std::string>& only, const Reopen& reopen, const CServoRequests::Report& report);

}  // namespace SettingsRestore
