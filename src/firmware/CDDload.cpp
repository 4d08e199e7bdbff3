#include "CDDload.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

#include "BoxText.h"
#include "CServoCmd.h"
#include "NarrowText.h"
#include "ServoPacket.h"

namespace {

constexpr int kTemplate = 137;
constexpr int kPicture = 190;
constexpr int kMaxBarRange = 65535;  // the bar's bounds are 16-bit

QString FromNarrow(const std::string& narrow) {
    return QString::fromStdString(NarrowText::ToUtf8(narrow));
}

}  // namespace

CDDload::CDDload(QWidget* parent)
    : CPage(kTemplate, kPicture, parent), m_task(m_flags, *this, m_ui) {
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
    connect(m_hexBox, &QCheckBox::clicked, this, [this] { ReadBoxes(); });
    ProgressSetUp(0);
    RefreshBoxes();
}

CDDload::~CDDload() { m_task.Shutdown(); }

void CDDload::SelectServo(uint8_t id) {
    CPage::SelectServo(id);
    m_id = id;
    RefreshBoxes();
}

void CDDload::OnServoByte(uint8_t byte) {
    if (byte == CUploadTask::kAck)
        m_flags.ack.store(1);
    else if (byte == CUploadTask::kReady)
        m_flags.ready.store(1);
    if (m_hexDisplay) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", byte);
        m_log += hex;
    } else if (byte != 0x00 && byte != 0xFF) {
        m_log += static_cast<char>(byte);
    }
    m_logView = FromNarrow(m_log);
    RefreshBoxes();
    ShowLog();
}

// Replacing the text resets the view to its top: bring the newest text into view instead.
void CDDload::ShowLog() {
    auto* bar = m_logBox->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void CDDload::OnBrowse() {
    QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("BIN (*.bin)"));
    if (path.isEmpty()) return;
    m_path = path;
    m_pathBox->setText(path);
}

void CDDload::OnClear() {
    m_logView.clear();
    m_log.clear();
    RefreshBoxes();
    ProgressSetUp(0);
}

// The ID box is read on its own, as a signed number whose low 8 bits count (no number: 0); the
// stored ID stays as it is.
// The log starts afresh and the download request goes out once the port is open at the boot
// loader's rate (what the servo answered to the restart itself is not the boot loader's).
void CDDload::OnRestart() {
    const uint8_t id = static_cast<uint8_t>(BoxText::Int(m_idBox->text()).value_or(0) & 0xFF);
    auto request = [this] {
        m_log.clear();
        m_logView.clear();  // the view keeps its text until the next byte arrives
        const uint8_t request = CUploadTask::kRequest;
        if (Command()) Command()->SendBlock(&request, 1);
    };
    if (m_host)
        m_host->BootLoaderRestart(id, request);
    else
        request();
}

void CDDload::OnFactoryReset() {
    ReadBoxes();
    if (Command()) Command()->SendPacket(m_id, ServoPacket::kReset, {});
}

// Two download requests 100 ms apart, then the upload task; the pauses run on a timer, not on
// the UI thread.
void CDDload::OnUpgrade() {
    if (!Command()) return;
    LockOut(false);
    ReadBoxes();
    m_flags.ack.store(0);
    m_flags.ready.store(0);
    m_requestsLeft = kUpgradeRequests;
    UpgradeStep();
}

void CDDload::UpgradeStep() {
    if (!Command()) return;
    if (m_requestsLeft-- > 0) {
        const uint8_t request = CUploadTask::kRequest;
        Command()->SendBlock(&request, 1);
        m_upgradeStep.start(kRequestPauseMs);
        return;
    }
    m_task.Start(Command()->Sibling(), m_path.toStdString(), m_attempts);
}

void CDDload::LockOut(bool enabled) {
    for (QPushButton* button : {m_restart, m_upgrade, m_browse, m_factoryReset, m_clear}) button->setEnabled(enabled);
    if (m_host) m_host->UploadLockOut(enabled);
}

// The bar's bounds are 16-bit: beyond 65535 blocks the steps are scaled to fit, and a step past
// the end (the short last block) shows a full bar.
void CDDload::ProgressSetUp(int64_t blocks) {
    m_progressBlocks = blocks;
    m_progressSteps = 0;
    m_progress->setRange(0, static_cast<int>(std::clamp<int64_t>(blocks, 1, kMaxBarRange)));
    m_progress->setValue(0);
}

void CDDload::ProgressStep() {
    ++m_progressSteps;
    const int64_t range = m_progress->maximum();
    int64_t value = m_progressBlocks == 0 ? range : m_progressSteps * range / m_progressBlocks;
    m_progress->setValue(static_cast<int>(std::min(value, range)));
}

void CDDload::AppendFailureText() {
    m_log += NarrowText::FromUtf8("下载失败");
    m_logView = FromNarrow(m_log);
    m_logBox->setPlainText(m_logView);
}
