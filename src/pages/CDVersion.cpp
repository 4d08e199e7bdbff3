// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDVersion.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "CResourceModule.h"
#include "CServoCmd.h"
#include "ControlTable.h"
#include "DataFileSearch.h"
#include "ProgramFolders.h"
#include "ServoPacket.h"
#include "ServoReplies.h"
#include "ServoVersion.h"
#include "TextPairs.h"

namespace {

constexpr int kTemplate = 142;
constexpr int kPicture = 210;
constexpr int kLogo = 211;
constexpr CTextPair kNoVersion{"NULL", "NULL"};

// Where the manual of the program's language may be, in the order it is looked for.
std::vector<std::filesystem::path> HelpCandidates() {
    return DataFileSearch::ManualCandidates(
        QDir::currentPath().toStdString(), ProgramFolders::Program(), ProgramFolders::Data(),
        DataFileSearch::ManualName(TextPairs::LanguageFlag()));
}
constexpr CTextPair kNoManual{"The user manual was not found.", "找不到用户手册。"};
constexpr CTextPair kManualNotOpened{"No program could open the user manual:\n%1", "没有程序能打开用户手册：\n%1"};

}  // namespace

CDVersion::CDVersion(QWidget* parent) : CPage(kTemplate, kPicture, parent) {
    Boxes().Byte(m_idBox, m_servoId);
    RefreshBoxes();
    std::unique_ptr<QImage> logo;
    if (CResourceModule::Current().LoadPng(kLogo, logo)) m_logo->setPixmap(QPixmap::fromImage(*logo));

    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] { m_secondWait ? FinishQuery() : ReadModelCode(); });
    connect(m_query, &QPushButton::clicked, this, &CDVersion::OnQuery);
    connect(m_idBox, &QLineEdit::returnPressed, this, &CDVersion::OnQuery);
    connect(m_help, &QPushButton::clicked, this, &CDVersion::OpenHelp);
    using namespace ServoReplies;
    Bind<kVersion, Reply::OneByte>(Assembler(), [this](const Body& b) { OnVersionReply(b); });
}

void CDVersion::SelectServo(uint8_t id) {
    CPage::SelectServo(id);
    m_servoId = id;
    RefreshBoxes();
}

void CDVersion::OnServoByte(uint8_t byte) {
    if (m_waiting)
        m_held.push_back(byte);
    else
        CPage::OnServoByte(byte);
}

// ---- query ----

void CDVersion::OnQuery() {
    if (m_waiting)
        m_queryAgain = true;
    else
        StartQuery();
}

void CDVersion::Read(uint8_t address) {
    if (Command()) Command()->Poll(m_servoId, ServoPacket::kRead, {address, 1});
}

void CDVersion::StartQuery() {
    m_version = -1;
    m_modelCode = -1;
    ReadBoxes();
    m_queryState = 1;
    m_waiting = true;
    Read(ControlTable::kFirmwareVersion);
    m_secondWait = false;
    m_wait.start(kWaitMs);
}

void CDVersion::ReadModelCode() {
    Read(ControlTable::kModelCode);
    m_secondWait = true;
    m_wait.start(kWaitMs);
}

// Leaving the page sends nothing more: a query in its first wait ends there (its second request
// would be answered to another page), and a second press waiting for its turn is forgotten. A query
// in its second wait has sent all it sends: it ends as usual and shows its answers.
void CDVersion::Leave() {
    m_queryAgain = false;
    if (!m_waiting || m_secondWait) return;
    m_wait.stop();
    m_waiting = false;
    m_queryState = 0;
    m_held.clear();
}

// The replies that came during the waits are handled now, in the order they came.
void CDVersion::FinishQuery() {
    if (m_version == -1 || m_modelCode == -1) m_versionText.Show(TextPairs::Text(kNoVersion));
    m_waiting = false;
    const std::vector<uint8_t> held = std::exchange(m_held, {});
    for (uint8_t byte : held) CPage::OnServoByte(byte);
    if (std::exchange(m_queryAgain, false)) StartQuery();
}

// A reply handler reads the boxes silently (a message box per reply would be one too many).
void CDVersion::OnVersionReply(const CReplyAssembler::Body& body) {
    ReadBoxes(false);
    if (body[0] != m_servoId) {
        Assembler().Reset();
        return;
    }
    if (m_queryState == 1) {
        m_version = ServoReplies::OneByte(body);
        m_queryState = 2;
    } else if (m_queryState == 2 && m_version != -1) {
        m_modelCode = ServoReplies::OneByte(body);
        m_versionText.Show(QString::fromStdString(
            ServoVersion::Text(static_cast<uint8_t>(m_version), static_cast<uint8_t>(m_modelCode))));
        m_queryState = 0;
    }
}

// ---- help ----

// A manual that cannot be opened is said in a message, and on standard error with the places
// looked in.
void CDVersion::OpenHelp() {
    const auto candidates = HelpCandidates();
    const std::filesystem::path found = DataFileSearch::Find(candidates);
    if (found.empty()) {
        QStringList places;
        for (const auto& candidate : candidates) places << QString::fromStdString(candidate.string());
        qWarning("Help: no user manual found; looked for %s", qPrintable(places.join(QStringLiteral(", "))));
        QMessageBox::warning(window(), window()->windowTitle(), TextPairs::Text(kNoManual));
        return;
    }
    const QString path = QString::fromStdString(found.string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        qWarning("Help: no program could open %s", qPrintable(path));
        QMessageBox::warning(window(), window()->windowTitle(), TextPairs::Text(kManualNotOpened).arg(path));
    }
}
