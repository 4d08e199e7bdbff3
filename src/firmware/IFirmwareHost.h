// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "BackupFile.h"
#include "SettingsRestore.h"

// What the main window does for the Download page.
class IFirmwareHost {
public:
    virtual ~IFirmwareHost() = default;
    // Restarts servo id into its boot loader (the port reopened at the boot loader's rate) and
    // calls finished when the restart has ended, whether it succeeded or not.
    virtual void BootLoaderRestart(uint8_t id, std::function<void()> finished) = 0;
    // A recovery: the port reopened at the boot loader's rate (bootLoader true; false when it did
    // not open, which the host has said), or back as it was before (bootLoader false).
    virtual bool RecoveryPort(bool bootLoader) = 0;
    // Locks (false) or frees the window's buttons an upload must not meet: pages, port, search.
    virtual void UploadLockOut(bool enabled) = 0;

    // Reads servo id's settings at the rate a restart of it would use (see BootLoaderRestart) and
    // calls done with them, or with none and the problem.
    using SettingsRead = std::function<void(std::optional<BackupFile::Backup> backup, const QString& problem)>;
    virtual void ReadSettings(uint8_t id, SettingsRead done) = 0;
    // Writes backup back to the servo of its ID, at its rate, and calls done with the outcome and
    // the last problem reported (if any).
    using SettingsRestored = std::function<void(const SettingsRestore::Outcome& outcome, const QString& problem)>;
    virtual void RestoreSettings(const BackupFile::Backup& backup, SettingsRestored done) = 0;
};
