// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "IFirmwareHost.h"

class CRegisterWork;
class CServoCmd;
class IPortOwner;
class QObject;

// The Download page's settings backup before a boot-loader restart and its restore after an
// upload, asked beside the page on a thread of their own (CRegisterWork).
//
// UI thread; done is called on it.
class CFirmwareSettings {
public:
    CFirmwareSettings(CServoCmd& cmd, IPortOwner& port, QObject* context);
    // Stops what runs: its waits end, its packets are dropped.
    ~CFirmwareSettings();
    CFirmwareSettings(const CFirmwareSettings&) = delete;
    CFirmwareSettings& operator=(const CFirmwareSettings&) = delete;

    // Reads servo id's settings with the port at rate.
    void Read(uint8_t id, int rate, IFirmwareHost::SettingsRead done);
    // Writes backup back to the servo of its ID, with the port at the backup's rate.
    void Restore(const BackupFile::Backup& backup, IFirmwareHost::SettingsRestored done);

private:
    CRegisterWork& Work();

    CServoCmd& m_cmd;
    IPortOwner& m_port;
    QObject* m_context;
    std::unique_ptr<CRegisterWork> m_work;  // built when first needed: it listens to the port
    QString m_problem;                      // the last problem its requests reported
};
