// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDDload.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "BoxText.h"
#include "CServoCmd.h"
#include "FirmwareFile.h"
#include "NarrowText.h"
#include "SafeFile.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {

// Drives the page that uploads firmware through a servo's boot loader. The usual path is
// OnRestart, with an optional backup of the settings, then OnUpgrade, which reads the image, sends
// download requests by timer and starts the upload task; Finished reports the end and may open the
// way to OnRestoreSettings. OnRecover joins that path at UpgradeStep once the recovery thread has
// caught a boot loader. OnServoByte sets the flags shared with the task and feeds the log, which
// ShowLog draws. LockOut keeps the other buttons off while a job runs.
constexpr int kTemplate = 137;
constexpr int kPicture = 190;
constexpr int kMaxBarRange = 65535;  // the bar's bounds are 16-bit
constexpr size_t kLogLimit = 256 * 1024;  // past it, the oldest quarter goes
constexpr int kLogFrameMs = 16;
// Each pair holds the same text in English and Chinese. Both must carry the same %1 and %2,
// because one chain of arg calls fills whichever is shown.
constexpr CTextPair kUploadSucceeded{"Blocks acknowledged: %1 of %2, end confirmed. Upload succeeded.",
                                     "已确认 %1/%2 块，结束已确认。下载成功。"};
constexpr CTextPair kUploadFailed{"Blocks acknowledged: %1 of %2. Upload failed.", "已确认 %1/%2 块。下载失败。"};
constexpr CTextPair kNoBootLoader{"The boot loader did not answer the download requests.", "引导程序未应答下载请求。"};
constexpr CTextPair kEndUnanswered{"The boot loader did not confirm the end of the upload.", "引导程序未确认下载结束。"};
constexpr CTextPair kAfterFailure{
    "The transfer was ended (EOT): press Restart, then Upgrade again, before switching the servo off.",
    "传输已结束（EOT）：请先按“重启”，再按“升级”重新下载，然后再关闭舵机电源。"};

constexpr CTextPair kRecover{"Recover", "恢复固件"};
constexpr CTextPair kRecoverTip{
    "For a servo whose firmware no longer starts: asks its boot loader at 9600 baud while you switch the servo off "
    "and on again, then uploads the chosen file",
    "用于固件无法启动的舵机：以 9600 波特率询问其引导程序，同时请关闭再打开舵机电源，然后下载所选文件"};
// Replaces the caption of the Recover button while a recovery waits; Countdown fills in the
// seconds left.
constexpr CTextPair kRecoverCancel{"Cancel (%1 s)", "取消（%1 秒）"};
constexpr CTextPair kRecoverWaiting{
    "Switch the servo off and on again now (only that servo on the line): a download request goes out every %1 ms "
    "at %2 baud.",
    "请现在关闭再打开舵机电源（总线上只接这一个舵机）：每 %1 毫秒以 %2 波特率发送一次下载请求。"};
constexpr CTextPair kRecoverCaught{"The boot loader answered after %1 s.", "引导程序在 %1 秒后应答。"};
constexpr CTextPair kRecoverTimedOut{
    "No boot loader answered within %1 s: was the servo switched off and on again while waiting?",
    "%1 秒内没有引导程序应答：等待期间是否关闭并重新打开了舵机电源？"};
constexpr CTextPair kRecoverCancelled{"Recovery cancelled.", "已取消固件恢复。"};

constexpr CTextPair kBackUpFirst{"Back up settings first", "先备份设置"};
constexpr CTextPair kBackUpFirstTip{"Restart reads the servo's settings into a file first", "重启前先把舵机的设置读入文件"};
constexpr CTextPair kRestoreSettings{"Restore settings", "恢复设置"};
constexpr CTextPair kRestoreSettingsTip{"Writes the settings backed up before the upload back to the servo",
                                        "把下载前备份的设置写回舵机"};
constexpr CTextPair kBackingUp{"Backing up the settings of ID %1...", "正在备份 ID %1 的设置..."};
// Quotes the caption in kBackUpFirst, so the two have to change together in both languages.
constexpr CTextPair kNotBackedUp{
    "The settings were not backed up: the servo was not restarted. Untick \"Back up settings first\" to restart it "
    "without a backup.",
    "设置未备份：舵机未重启。取消勾选“先备份设置”即可不备份直接重启。"};
constexpr CTextPair kNotSaved{"%1: the settings were not backed up; the servo was not restarted.",
                              "%1：设置未备份；舵机未重启。"};
constexpr CTextPair kBackedUpTo{"Settings backed up to %1", "设置已备份到 %1"};
// Quotes the caption in kRestoreSettings, which has to stay the same here.
constexpr CTextPair kBackupKept{
    "The settings backed up before the upload are in %1: \"Restore settings\" writes them back once the servo runs its "
    "new firmware.",
    "下载前备份的设置保存在 %1：舵机运行新固件后，按“恢复设置”即可写回。"};
constexpr CTextPair kRestoring{"Restoring the settings of %1...", "正在恢复 %1 中的设置..."};
constexpr CTextPair kNoChange{"The new firmware changed no setting.", "新固件没有改变任何设置。"};
constexpr CTextPair kChanged{"The new firmware had changed: %1.", "新固件改变了：%1。"};
constexpr CTextPair kRestored{"Settings restored: every register reads back as backed up.", "设置已恢复：所有寄存器回读与备份一致。"};
constexpr CTextPair kNotKept{"The servo did not keep: %1.", "舵机没有保存：%1。"};
constexpr CTextPair kNotRestored{"Settings not restored: %1", "设置未恢复：%1"};

QString FromNarrow(const std::string& narrow) {
    return QString::fromStdString(NarrowText::ToUtf8(narrow));
}

}  // namespace

CDDload::CDDload(QWidget* parent)
    : CPage(kTemplate, kPicture, parent),
      m_backUpFirst(new QCheckBox(TextPairs::Text(kBackUpFirst), this)),
      m_restoreSettings(new QPushButton(TextPairs::Text(kRestoreSettings), this)),
      m_recover(new QPushButton(TextPairs::Text(kRecover), this)),
      m_task(m_flags, *this, m_ui) {
    // Inside the Download frame: on the free end of the first row, and of the buttons' row.
    m_backUpFirst->setGeometry(350, 69, 227, 22);
    m_backUpFirst->setToolTip(TextPairs::Text(kBackUpFirstTip));
    m_restoreSettings->setGeometry(408, 138, 169, 28);
    m_restoreSettings->setToolTip(TextPairs::Text(kRestoreSettingsTip));
    // Stays off until Finished has seen an upload succeed with a backup at hand.
    m_restoreSettings->setEnabled(false);
    connect(m_restoreSettings, &QPushButton::clicked, this, &CDDload::OnRestoreSettings);
    // Left of Restart, under the rows' captions.
    m_recover->setObjectName(QStringLiteral("recover"));
    m_recover->setGeometry(16, 138, 82, 28);
    m_recover->setToolTip(TextPairs::Text(kRecoverTip));
    connect(m_recover, &QPushButton::clicked, this, &CDDload::OnRecover);
    // Single shot: the next byte after a drawing starts the timer again, so an idle line causes no
    // redraws.
    m_logFrame.setSingleShot(true);
    connect(&m_logFrame, &QTimer::timeout, this, &CDDload::ShowLog);
    m_upgradeStep.setSingleShot(true);
    connect(&m_upgradeStep, &QTimer::timeout, this, &CDDload::UpgradeStep);
    Boxes()
        .Int(m_attemptsBox, m_attempts)
        .Text(m_pathBox, m_path)
        .Byte(m_idBox, m_id)
        .Text(m_logBox, m_logView)
        .Check(m_hexBox, m_hexDisplay);
    connect(m_browse, &QPushButton::clicked, this, &CDDload::OnBrowse);
    connect(m_clear, &QPushButton::clicked, this, &CDDload::OnClear);
    connect(m_restart, &QPushButton::clicked, this, &CDDload::OnRestart);
    connect(m_upgrade, &QPushButton::clicked, this, &CDDload::OnUpgrade);
    connect(m_factoryReset, &QPushButton::clicked, this, &CDDload::OnFactoryReset);
    // Read at once on a click, so the next byte is logged in the new form; what is already in the
    // log keeps its old one.
    connect(m_hexBox, &QCheckBox::clicked, this, [this] { ReadBoxes(); });
    ProgressSetUp(0);
    RefreshBoxes();
}

// The recovery thread and the upload task both reach into this page, so they are stopped here,
// while its members still exist.
CDDload::~CDDload() {
    m_recovery.Cancel();
    m_task.Shutdown();
}

void CDDload::SelectServo(uint8_t id) {
    CPage::SelectServo(id);
    m_id = id;
    RefreshBoxes();
}

void CDDload::OnServoByte(uint8_t byte) {
    if (m_settingsJob) return;  // the answers to the host's reads and writes
    // The two control bytes set their flags and then go on into the log like other bytes.
    if (byte == CUploadTask::kAck)
        m_flags.NoteAck();
    else if (byte == CUploadTask::kReady)
        m_flags.ready.store(1);
    if (m_hexDisplay) {
        // Room for two digits, a space and the terminator: byte 6 becomes "06 ".
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", byte);
        m_log += hex;
    } else if (byte != 0x00 && byte != 0xFF) {
        m_log += static_cast<char>(byte);
    }
    // An active timer is left to run out. Restarting it for each byte would put the drawing off
    // for as long as a steady stream lasted; this way the bytes of 16 ms are drawn together.
    if (!m_logFrame.isActive()) m_logFrame.start(kLogFrameMs);
}

// m_log holds the servo's narrow encoding, so the page's own text is converted to it first and
// both share one buffer.
void CDDload::AppendLine(const QString& text) { AppendLog(NarrowText::FromUtf8(text.toStdString() + "\n")); }

// Shown at once instead of by the timer; servo bytes still waiting in m_log are drawn with it, so
// the order is kept.
void CDDload::AppendLog(const std::string& narrow) {
    m_log += narrow;
    ShowLog();
}

// Only the new text is converted and appended; a character whose second byte is still to come
// waits for it. Past the limit the oldest part goes and the rest is shown afresh.
void CDDload::ShowLog() {
    m_logFrame.stop();
    if (m_log.size() > kLogLimit) {
        // Cuts down to three quarters of the limit, 196608 of 262144 bytes, so that the costly
        // full redraw does not come again with the next byte. CharacterStart places the cut at the
        // start of a character, so none is split.
        const size_t cut = NarrowText::CharacterStart(m_log, m_log.size() - kLogLimit * 3 / 4);
        m_log.erase(0, cut);
        // m_shown counts the bytes of m_log already on screen, so it is set anew after the erase;
        // an incomplete last character is left out of it.
        m_shown = NarrowText::WholeLength(m_log);
        m_logView = FromNarrow(m_log.substr(0, m_shown));
        m_logBox->setPlainText(m_logView);
    } else {
        const std::string_view fresh = std::string_view(m_log).substr(m_shown);
        const size_t whole = NarrowText::WholeLength(fresh);
        // Nothing new, or just the first half of a character: m_shown stays put and the next call
        // looks at the same bytes again.
        if (whole == 0) return;
        const QString text = FromNarrow(std::string(fresh.substr(0, whole)));
        m_shown += whole;
        m_logView += text;
        // Inserts through a cursor of its own, so the user's cursor and selection in the box are
        // not used for it.
        QTextCursor end(m_logBox->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    }
    auto* bar = m_logBox->verticalScrollBar();  // the newest text in view
    bar->setValue(bar->maximum());
}

void CDDload::OnBrowse() {
    QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("BIN (*.bin)"));
    // The dialog was cancelled: the earlier path stays.
    if (path.isEmpty()) return;
    m_path = path;
    m_pathBox->setText(path);
}

// m_log and m_shown have to be reset together: ShowLog takes the part of m_log from m_shown on,
// and an offset past the end would throw.
void CDDload::ClearLog() {
    m_logFrame.stop();
    m_log.clear();
    m_logView.clear();
    m_shown = 0;
    m_logBox->clear();
}

void CDDload::OnClear() {
    ClearLog();
    RefreshBoxes();
    ProgressSetUp(0);
}

// The ID box is read on its own, as a signed number whose low 8 bits count (no number: 0); the
// stored ID stays as it is.
// The log starts afresh and the download request goes out once the port is open at the boot
// loader's rate (what the servo answered to the restart itself is not the boot loader's).
void CDDload::OnRestart() {
    // The mask wraps numbers outside a byte: 257 gives 1 and -1 gives 255.
    const uint8_t id = static_cast<uint8_t>(BoxText::Int(m_idBox->text()).value_or(0) & 0xFF);
    // A backup belongs to one restart. The earlier one is dropped here, before the new one is
    // tried, so a failure below leaves none to restore.
    m_backup.reset();
    m_backupPath.clear();
    m_canRestore = false;
    if (!m_backUpFirst->isChecked() || !m_host) {
        Restart(id);
        return;
    }
    LockOut(false);
    // While this is set, OnServoByte drops what arrives, so a register value equal to kAck or
    // kReady is not taken for the boot loader's answer.
    m_settingsJob = true;
    AppendLine(TextPairs::Text(kBackingUp).arg(id));
    // The rest runs once the host has its result. The flag and the lock are undone first, so both
    // failure paths can simply return, with the page usable and the servo not restarted.
    m_host->ReadSettings(id, [this, id](std::optional<BackupFile::Backup> backup, const QString& problem) {
        m_settingsJob = false;
        LockOut(true);
        if (!backup) {
            AppendLine(problem + QLatin1Char('\n') + TextPairs::Text(kNotBackedUp));
            return;
        }
        // Lower case like the program's other folders: ~/.local/share/vornak/backups.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vornak/backups";
        const QString stem =
            QStringLiteral("servo%1-%2").arg(id).arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
        std::string why;
        const auto path = SafeFile::WriteNew(folder.toStdString(), stem.toStdString(), "json",
                                             BackupFile::ToJson(*backup), &why);
        if (!path) {
            AppendLine(TextPairs::Text(kNotSaved).arg(QString::fromStdString(why)));
            return;
        }
        // Reached only when the file has been written: a filled m_backup means that m_backupPath
        // names a file holding the same settings.
        m_backup = std::move(backup);
        m_backupPath = QString::fromStdString(*path);
        Restart(id);
    });
}

// With a host, the request is handed over to be sent when the host calls it back; without one it
// goes out at once.
void CDDload::Restart(uint8_t id) {
    auto request = [this] {
        ClearLog();
        // Logged here and not where the file is written, because the ClearLog above would wipe the
        // line.
        if (m_backup)
            AppendLine(TextPairs::Text(kBackedUpTo).arg(m_backupPath));
        const uint8_t request = CUploadTask::kRequest;
        // Command() is asked when the request runs, not when it is made, as the port may have
        // changed in between.
        if (Command()) Command()->SendBlock(&request, 1);
    };
    if (m_host)
        m_host->BootLoaderRestart(id, request);
    else
        request();
}

void CDDload::OnFactoryReset() {
    // Takes over what stands in the boxes first, so the reset goes to the ID now shown.
    ReadBoxes();
    if (Command()) Command()->SendPacket(m_id, ServoPacket::kReset, {});
}

// Two download requests 100 ms apart, then the upload task; the pauses run on a timer, not on
// the UI thread.
// The image is read whole first: a file that cannot be one gets its reason and the failure text,
// and nothing is sent.
void CDDload::OnUpgrade() {
    if (!Command()) return;
    LockOut(false);
    if (!ReadImage()) {
        LockOut(true);
        return;
    }
    // Cleared before the first request, so an answer left from an earlier session is not taken for
    // one to this upload.
    m_flags.lastAck.store(0);
    m_flags.ready.store(0);
    m_requestsLeft = kUpgradeRequests;
    UpgradeStep();
}

// Fills m_image only when the file is a valid image. Otherwise the reason and the failure text are
// logged and false tells the caller to send nothing.
bool CDDload::ReadImage() {
    ReadBoxes();
    FirmwareFile::Image image = FirmwareFile::Read(m_path.toStdString());
    if (!image.Ok()) {
        AppendLog(NarrowText::FromUtf8(FirmwareFile::Describe(image) + "\n"));
        AppendFailureText();
        return false;
    }
    m_image = std::move(image.bytes);
    return true;
}

// Pressed again while it waits (until its end is handled here), the button cancels. The file is read before the port is touched.
void CDDload::OnRecover() {
    // m_recoveryLine exists from the start of a recovery until RecoveryEnded, so it also serves as
    // the sign that one is running.
    if (m_recoveryLine) {
        m_recovery.Cancel();
        RecoveryEnded({CFirmwareRecovery::Outcome::Result::kCancelled, {}});
        return;
    }
    if (!Command() || !m_host || !ReadImage()) return;
    // The host refused the port. Nothing has been locked or cleared yet, so dropping the image is
    // all there is to undo.
    if (!m_host->RecoveryPort(true)) {
        m_image.clear();
        return;
    }
    ClearLog();
    ProgressSetUp(0);
    LockOut(false);
    // LockOut has just switched this button off with the others, but it is the way to cancel, so
    // it has to come back on after that call.
    m_recover->setEnabled(true);
    AppendLine(TextPairs::Text(kRecoverWaiting).arg(CFirmwareRecovery::kRequestPeriod.count()).arg(BootLoader::kRate));
    m_recoveryStart = std::chrono::steady_clock::now();
    // The line is lent to the recovery, so it must exist before Start and stay until the recovery
    // has stopped.
    m_recoveryLine.emplace(Command()->Sibling());
    m_recovery.Start(*m_recoveryLine);
}

// Runs on the UI thread for all three outcomes. Both callers cancel m_recovery first, because the
// line it sends on is destroyed here. Only a caught boot loader keeps the image, the port and the
// lock and goes on to the upload.
void CDDload::RecoveryEnded(const CFirmwareRecovery::Outcome& outcome) {
    using Result = CFirmwareRecovery::Outcome::Result;
    m_recover->setText(TextPairs::Text(kRecover));
    m_recoveryLine.reset();  // what it still had queued goes
    QString text;
    switch (outcome.result) {
        case Result::kCaught:
            text = TextPairs::Text(kRecoverCaught)
                       .arg(std::chrono::duration<double>(std::chrono::steady_clock::now() - m_recoveryStart).count(), 0,
                            'f', 1);
            break;
        case Result::kTimedOut:
            text = TextPairs::Text(kRecoverTimedOut)
                       .arg(std::chrono::duration_cast<std::chrono::seconds>(CFirmwareRecovery::kDefaultWait).count());
            break;
        case Result::kCancelled:
            text = TextPairs::Text(kRecoverCancelled);
            break;
    }
    AppendLog(NarrowText::FromUtf8("\n" + text.toStdString() + "\n"));
    // Undoes what OnRecover set up: the image goes, the port is given back to the host and the
    // buttons come on again.
    if (!outcome.Caught()) {
        m_image.clear();
        m_host->RecoveryPort(false);
        LockOut(true);
        return;
    }
    // The boot loader waits in its session: the upload goes on as after a restart.
    m_flags.lastAck.store(0);
    // The image is loaded and the buttons are locked since OnRecover, so only the requests and the
    // task are left to do.
    m_requestsLeft = kUpgradeRequests;
    UpgradeStep();
}

// Comes from the recovery thread, so the button is changed in a posted call. The recovery may have
// ended by the time that runs; the test then keeps a late count from replacing the Recover
// caption.
void CDDload::RecoveryHost::Countdown(int secondsLeft) {
    m_page.m_recoveryUi.Post([page = &m_page, secondsLeft] {
        if (page->m_recoveryLine) page->m_recover->setText(TextPairs::Text(kRecoverCancel).arg(secondsLeft));
    });
}

// A thread cannot join itself, so the join is posted to the UI thread. The outcome is captured by
// value, since the reference may be gone when the posted call runs.
void CDDload::RecoveryHost::Finished(const CFirmwareRecovery::Outcome& outcome) {
    m_page.m_recoveryUi.Post([page = &m_page, outcome] {
        page->m_recovery.Cancel();  // joins the thread that has just finished
        page->RecoveryEnded(outcome);
    });
}

// Called directly once and then by the timer. With two requests the counter goes 2, 1, 0: the
// first two calls send a request and start the timer again, the third starts the task.
void CDDload::UpgradeStep() {
    if (!Command()) return;
    if (m_requestsLeft-- > 0) {
        const uint8_t request = CUploadTask::kRequest;
        Command()->SendBlock(&request, 1);
        m_upgradeStep.start(kRequestPauseMs);
        return;
    }
    // Leaves m_image empty, so the next upload has to read its file again.
    m_task.Start(Command()->Sibling(), std::exchange(m_image, {}), m_attempts);
}

// True frees the page and false locks it. The restore button comes back only while m_canRestore
// holds, and the host is told the same state for its own controls.
void CDDload::LockOut(bool enabled) {
    for (QPushButton* button : {m_restart, m_upgrade, m_browse, m_factoryReset, m_clear, m_recover})
        button->setEnabled(enabled);
    m_backUpFirst->setEnabled(enabled);
    m_restoreSettings->setEnabled(enabled && m_canRestore);
    if (m_host) m_host->UploadLockOut(enabled);
}

// The bar's bounds are 16-bit: beyond 65535 blocks the steps are scaled to fit, and a step past
// the end (the short last block) shows a full bar.
void CDDload::ProgressSetUp(int64_t blocks) {
    m_progressBlocks = blocks;
    m_progressSteps = 0;
    // The lower bound is 1 because a QProgressBar with the range 0 to 0 shows a busy indicator
    // instead of an empty bar.
    m_progress->setRange(0, static_cast<int>(std::clamp<int64_t>(blocks, 1, kMaxBarRange)));
    m_progress->setValue(0);
}

void CDDload::ProgressStep() {
    ++m_progressSteps;
    const int64_t range = m_progress->maximum();
    // The product is taken in 64 bits: step 50000 of 100000 blocks gives 50000 * 65535 / 100000 =
    // 32767. With no blocks the bar is simply full, which also avoids the division by zero.
    int64_t value = m_progressBlocks == 0 ? range : m_progressSteps * range / m_progressBlocks;
    m_progress->setValue(static_cast<int>(std::min(value, range)));
}

// Has no line break of its own; the text from Finished begins with one.
void CDDload::AppendFailureText() { AppendLog(NarrowText::FromUtf8("下载失败")); }

// One line that says how the upload ended, on a line of its own after the failure text.
void CDDload::Finished(const CXmodemUpload::Outcome& outcome) {
    using Outcome = CXmodemUpload::Outcome;
    QString text;
    if (outcome.stage == Outcome::kNoBootLoader) text = TextPairs::Text(kNoBootLoader) + QLatin1Char('\n');
    if (outcome.stage == Outcome::kEndUnanswered) text = TextPairs::Text(kEndUnanswered) + QLatin1Char('\n');
    text += TextPairs::Text(outcome.Succeeded() ? kUploadSucceeded : kUploadFailed)
                .arg(outcome.acknowledged)
                .arg(outcome.blocks);
    // The advice to restart is added only when a block went unanswered; the other failures have
    // their own sentence above.
    if (outcome.stage == Outcome::kBlockUnanswered) text += QLatin1Char('\n') + TextPairs::Text(kAfterFailure);
    // m_canRestore is set along with the button, because LockOut derives the button's state from
    // it whenever the page is freed. After a failed upload both stay as they are.
    if (outcome.Succeeded() && m_backup) {
        m_canRestore = true;
        m_restoreSettings->setEnabled(true);
        text += QLatin1Char('\n') + TextPairs::Text(kBackupKept).arg(m_backupPath);
    }
    AppendLog(NarrowText::FromUtf8(("\n" + text + "\n").toStdString()));
}

// The backup goes to the servo of its own ID and rate; the log says what the new firmware had
// changed and whether every setting reads back as backed up.
void CDDload::OnRestoreSettings() {
    if (!m_backup || !m_host) return;
    LockOut(false);
    // Keeps the servo's replies to the restore out of the log and away from the upload's flags.
    m_settingsJob = true;
    AppendLine(TextPairs::Text(kRestoring).arg(m_backupPath));
    m_host->RestoreSettings(*m_backup, [this](const SettingsRestore::Outcome& outcome, const QString& problem) {
        using Result = SettingsRestore::Outcome::Result;
        m_settingsJob = false;
        // servoFirst sets the direction of the arrow. With 30 in the backup and 32 in the servo,
        // true gives "32 -> 30", the change that the restore makes, and false gives "30 -> 32",
        // what was wanted and what the servo holds.
        auto list = [](const std::vector<SettingsRestore::Difference>& differences, bool servoFirst) {
            QStringList names;
            for (const auto& d : differences)
                names << QStringLiteral("%1 %2 -> %3")
                             .arg(QString::fromStdString(d.name))
                             .arg(servoFirst ? d.servo : d.backup)
                             .arg(servoFirst ? d.backup : d.servo);
            return names.join(QStringLiteral(", "));
        };
        QString text;
        // Only these two results tell what the firmware had changed; the others give just their
        // reason.
        if (outcome.result == Result::Restored || outcome.result == Result::Differs)
            text += (outcome.before.empty() ? TextPairs::Text(kNoChange)
                                            : TextPairs::Text(kChanged).arg(list(outcome.before, true))) +
                    QLatin1Char('\n');
        switch (outcome.result) {
            case Result::Restored:
                text += TextPairs::Text(kRestored);
                // Only a full restore takes the button away. After the other results m_canRestore
                // still holds, so LockOut(true) below switches the button on again for another
                // try.
                m_canRestore = false;
                break;
            case Result::Differs:
                text += TextPairs::Text(kNotKept).arg(list(outcome.differences, false));
                break;
            case Result::Failed:
                // The outcome's own reason comes first; the host's problem text fills in when that
                // is empty.
                text += TextPairs::Text(kNotRestored).arg(outcome.text.empty() ? problem : QString::fromStdString(outcome.text));
                break;
            case Result::OtherModel:
            case Result::IdInUse:
            case Result::NotCompared:
                text += TextPairs::Text(kNotRestored).arg(QString::fromStdString(outcome.text));
                break;
        }
        LockOut(true);
        AppendLine(text);
    });
}
