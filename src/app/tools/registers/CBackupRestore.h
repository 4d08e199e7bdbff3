// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "BackupFile.h"
#include "SettingsRestore.h"

class CRegisterWork;
class IRegisterView;

// The register table's backup and restore of the selected servo. A backup is read on the job
// runner and saved whole (SafeFile). A restore goes in three steps: the servo is read (job), the
// user is asked what the restore changes — which registers of another model's file to write, a new
// ID or rate (UI thread) — then the writes run (job, holding the line) and everything is read back;
// the status says how it ended.
//
// UI thread; the callers check that the window is ready and its job runner free.
class CBackupRestore {
public:
    CBackupRestore(CRegisterWork& work, IRegisterView& view);

    void BackUp(uint8_t id, const QString& path);
    void Restore(uint8_t id, const QString& path);
    // A backup file, read whole; none with the reason in the status line.
    static std::optional<BackupFile::Backup> ReadFile(const QString& path, IRegisterView& view);

private:
    void Ask(uint8_t id, const QString& path, const BackupFile::Backup& backup, const BackupFile::Backup& now);
    void Write(uint8_t id, const QString& path, const BackupFile::Backup& backup, const std::set<std::string>& only);
    void Show(const SettingsRestore::Outcome& outcome, const QString& path);
    // The registers to write from a file of another model, chosen by the user; empty: cancelled.
    std::set<std::string> ChooseRegisters(const BackupFile::Backup& backup, uint8_t servoModel);
    // What the restore changes that the user must agree to (the ID, the rate); empty: nothing.
    static QString Changes(const BackupFile::Backup& backup, const BackupFile::Backup& now,
                           const std::set<std::string>& only);

    CRegisterWork& m_work;
    IRegisterView& m_view;
};
