// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BackupFile.h"
#include "CRegisterWriter.h"
#include "CServoRequests.h"

// Backing a servo's settings up and writing them back, shared by `vornakctl backup/restore` and
// the GUI's.
//
// A restore checks the servo's model first and writes nothing to a servo of another model unless
// the caller names the registers to write. The writes follow CRegisterWriter's rules (order,
// every check before the first write, the port following the servo to its new rate), then
// everything is read back at the new ID and rate. A servo at return level 0 answers no read: it
// is raised to 2 for the restore (and put back when nothing else is written), and the file's own
// level is written last.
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
        Failed,       // a request failed (reported), or the writes ended early (text, writes)
        NotCompared,  // written, but a return level 0 answers no read
    };
    Result result = Result::Failed;
    std::string text;
    // How the writes ended (Written when they were not reached or all went out).
    CRegisterWriter::Outcome::Result writes = CRegisterWriter::Outcome::Result::Written;
    uint8_t id = 0;                        // the servo's ID when it ended
    std::vector<Difference> before;        // the registers that differed from the backup beforehand
    std::vector<Difference> differences;   // those that still differ after the restore
    std::optional<uint8_t> firmware;       // the servo's firmware, read back
};

// Closes and opens the port at another rate; false with the reason in *why.
using Reopen = CRegisterWriter::Reopen;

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
