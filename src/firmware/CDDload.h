// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "BootLoader.h"
#include "CFirmwareRecovery.h"
#include "CPage.h"
#include "CUiInvoker.h"
#include "CUploadTask.h"
#include "IFirmwareHost.h"

// The Download page: restarts a servo into its boot loader, logs every byte that arrives (as
// text in the GBK code page, or as hexadecimal pairs), uploads a firmware file with XMODEM-CRC
// and restores factory values. It has no reply assembler: the boot loader's 'C' and ACK bytes
// only raise the ready flag and note the ACK's time for the upload task. A received byte changes
// the log only, never a box the user may be typing in. The log shows what arrives at most once a
// frame, appending only the new text, and keeps the last 256 KiB.
//
// "Recover" brings back a servo whose firmware no longer starts (CFirmwareRecovery): the port at
// the boot loader's rate, a download request every 50 ms while the user switches the servo off
// and on again, the button counting the seconds down as "Cancel"; once the boot loader answers,
// the upload of the chosen file as Upgrade runs it. A time-out or Cancel puts the port back.
//
// With "Back up settings first" ticked, Restart first reads the servo's settings into a file of
// the user's data folder (no restart when that fails); after an upload that succeeded, "Restore
// settings" writes them back, reads them back and logs what the new firmware had changed.
class CDDload : public CPage, private CUploadTask::Host {
    Q_OBJECT
public:
    static constexpr int kDefaultAttempts = BootLoader::kDefaultAttempts;

    explicit CDDload(QWidget* parent);
    ~CDDload() override;

    // The main window's part: the boot-loader restart and the lock-out of its own buttons.
    void SetHost(IFirmwareHost* host) { m_host = host; }

    void SelectServo(uint8_t id) override;
    void OnServoByte(uint8_t byte) override;
    IServoReceiver* Receiver() override { return this; }

    // The log as received (narrow text), and as shown.
    const std::string& LogText() const { return m_log; }
    QString ShownLog() const { return m_logBox->toPlainText(); }
    const CUploadTask::Flags& Flags() const { return m_flags; }
    // From the press of "Upgrade" (its two requests) to the end of the upload task.
    bool Uploading() const { return m_upgradeStep.isActive() || m_task.Running() || Recovering(); }
    // The recovery's wait for the boot loader runs (its end not yet handled).
    bool Recovering() const { return m_recoveryLine.has_value(); }

private:
    void OnBrowse();
    void OnClear();
    void ClearLog();
    void OnRestart();
    void OnUpgrade();
    void UpgradeStep();
    void OnFactoryReset();
    // The restart itself, after the backup when one is asked for.
    void Restart(uint8_t id);
    void OnRestoreSettings();
    void OnRecover();
    // The recovery's wait has ended (caught, timed out or cancelled): the upload, or the port back.
    void RecoveryEnded(const CFirmwareRecovery::Outcome& outcome);
    // Reads the chosen file into m_image; false with the reason and the failure text logged.
    bool ReadImage();

    // The recovery's calls, handed to the UI thread.
    class RecoveryHost : public CFirmwareRecovery::Host {
    public:
        explicit RecoveryHost(CDDload& page) : m_page(page) {}
        void Countdown(int secondsLeft) override;
        void Finished(const CFirmwareRecovery::Outcome& outcome) override;

    private:
        CDDload& m_page;
    };
    // Shows what the log has received since it was last shown.
    void ShowLog();
    void AppendLog(const std::string& narrow);
    // One line of the program's own, after what the log holds.
    void AppendLine(const QString& text);

    // CUploadTask::Host
    void LockOut(bool enabled) override;
    void ProgressSetUp(int64_t blocks) override;
    void ProgressStep() override;
    void AppendFailureText() override;
    void Finished(const CXmodemUpload::Outcome& outcome) override;

    // Controls of template 137.
    QLineEdit* const m_idBox = Control<QLineEdit>(1037);
    QLineEdit* const m_pathBox = Control<QLineEdit>(1034);
    QPushButton* const m_browse = Control<QPushButton>(1019);
    QLineEdit* const m_attemptsBox = Control<QLineEdit>(1035);
    QPushButton* const m_restart = Control<QPushButton>(1041);
    QPushButton* const m_upgrade = Control<QPushButton>(1018);
    QPushButton* const m_factoryReset = Control<QPushButton>(1020);
    QCheckBox* const m_hexBox = Control<QCheckBox>(1005);
    QPushButton* const m_clear = Control<QPushButton>(1017);
    QPlainTextEdit* const m_logBox = Control<QPlainTextEdit>(1039);
    QProgressBar* const m_progress = Control<QProgressBar>(1036);
    // Not in the template: the settings backup around an upload.
    QCheckBox* const m_backUpFirst;
    QPushButton* const m_restoreSettings;
    QPushButton* const m_recover;

    int m_attempts = kDefaultAttempts;
    QString m_path;
    uint8_t m_id = 1;
    QString m_logView;
    int m_hexDisplay = 0;
    std::string m_log;  // the master copy, narrow (GBK) text
    size_t m_shown = 0;  // how much of m_log the box shows
    QTimer m_logFrame;   // single shot: shows the log's new text
    std::vector<uint8_t> m_image;  // read at "Upgrade", handed to the upload task
    int64_t m_progressBlocks = 0;
    int64_t m_progressSteps = 0;
    IFirmwareHost* m_host = nullptr;
    CUploadTask::Flags m_flags;
    CUiInvoker m_ui{this};
    CUploadTask m_task;
    static constexpr int kUpgradeRequests = BootLoader::kUpgradeRequests;
    static constexpr int kRequestPauseMs = BootLoader::kRequestPauseMs;
    int m_requestsLeft = 0;
    QTimer m_upgradeStep;  // single shot: the pause after a download request
    std::optional<BackupFile::Backup> m_backup;  // taken before the last restart
    QString m_backupPath;
    bool m_settingsJob = false;  // the host reads or writes settings: the bytes are its answers
    bool m_canRestore = false;   // an upload succeeded since the backup
    CUiInvoker m_recoveryUi{this};
    RecoveryHost m_recoveryHost{*this};
    std::optional<CUploadTask::BusLine> m_recoveryLine;  // from Recover to the end of its wait
    std::chrono::steady_clock::time_point m_recoveryStart;
    CFirmwareRecovery m_recovery{m_flags, m_recoveryHost, m_recoveryUi};  // last: its thread uses the above
};
