// SPDX-License-Identifier: GPL-3.0-or-later
#include "CVornakDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <chrono>
#include <utility>

#include "CAlertBanner.h"
#include "CBootLoaderRestart.h"
#include "CButtonST.h"
#include "CFirmwareSettings.h"
#include "CHealthService.h"
#include "CPage.h"
#include "CPortOwner.h"
#include "CReceiveBridge.h"
#include "CResourceModule.h"
#include "CServoListCtrl.h"
#include "CToolWindows.h"
#include "CToolsButton.h"
#include "TextPairs.h"

using TextPairs::Matches;
using TextPairs::Text;

namespace {

constexpr int kTemplate = 102;
constexpr int kPicture = 183;
constexpr int kAppIcon = 128;
constexpr int kDefaultRestartRate = 1000000;
constexpr std::chrono::milliseconds kLastPacketsWait{300};  // at 10 ms a block

struct PictureButton {
    int id, hover, normal, page;
};
constexpr PictureButton kPictureButtons[] = {
    {1012, 166, 165, CVornakDlg::kControl}, {1013, 172, 171, CVornakDlg::kCurve},
    {1014, 170, 169, CVornakDlg::kLimit},   {1016, 168, 167, CVornakDlg::kDemo},
    {1018, 188, 187, CVornakDlg::kDownload}, {1020, 209, 208, CVornakDlg::kVersion},
    {1, 177, 176, 0},                        {220, 186, 185, 0},
};
constexpr int kPageButtons[] = {1012, 1013, 1014, 1015, 1016, 1018, 1020};

}  // namespace

CVornakDlg::CVornakDlg(QWidget* parent) : CPictureWindow(parent) {
    const auto& module = CResourceModule::Current();
    m_bridge = std::make_unique<CReceiveBridge>(m_cmd);
    if (QWidget* form = module.LoadTemplate(kTemplate, this)) {
        form->move(0, 0);
        setFixedSize(form->size());
        setWindowTitle(form->windowTitle());
    }
    m_c = FindControls();
    setAccessibleName(QStringLiteral("Vornak"));
    setWindowIcon(QIcon(module.LoadIcon(kAppIcon)));
    m_port = std::make_unique<CPortOwner>(m_cmd, m_c.portBox, m_c.portButton, m_c.lamp, m_c.rateBox);
    m_list = new CServoListCtrl(m_c.list, m_c.foundText, *m_port);
    CServoSearch::Host& searchHost = *this;
    m_search = std::make_unique<CServoSearch>(m_cmd, *m_port, searchHost, m_ui);
    m_pages = std::make_unique<CPageSet>(this, m_cmd, *m_port, *m_list, *this);
    m_pages->Switch(kControl);  // only the Control page is built at start
    m_c.singleNode->setChecked(true);
    m_c.rateBox->setCurrentIndex(0);
    m_restart = new CBootLoaderRestart(m_cmd, *m_port, this);
    LoadPicture(kPicture);
    SetUpButtons();
    m_c.progress->setUniformItemSizes(true);  // thousands of lines stay cheap to add
    connect(m_list, &CServoListCtrl::Clicked, this, [this] {
        if (m_list->HasSelection()) OnSelectionChanged();
    });
    connect(m_list, &CServoListCtrl::SelectedServoMoved, this, &CVornakDlg::OnSelectionChanged);
    // Settings being written: what would cut them short waits.
    connect(m_port.get(), &CPortOwner::HeldChanged, this, [this](bool held) {
        LockLine(held);
        m_c.list->setEnabled(!held);
    });
    // Every ID at every rate with the quick scan's timing, into the same list; the Search button
    // keeps the search's own pacing. Disabled while a search runs and during an upload.
    m_quickScan = m_c.list->addAction(TextPairs::Text(TextPairs::kQuickScan),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this,
                                      [this] { StartSearch(true); });
    m_c.list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_tools = std::make_unique<CToolWindows>(m_cmd, *m_list, *m_port, this, m_c.list, SystemMenu());
    auto* tools = new CToolsButton(m_tools->Actions() << m_quickScan, m_c.minimiseButton, this);
    // Alerts in the title strip, between the pages' buttons' left edge and the tools button.
    constexpr int kAlertsLeft = 215;
    m_alerts = new CAlertBanner(QRect(kAlertsLeft, 12, tools->x() - 8 - kAlertsLeft, 26), [this] { m_tools->OpenHealth(); }, this);
    connect(&m_tools->Health(), &CHealthService::Alert, m_alerts, &CAlertBanner::Say);
    connect(m_port.get(), &CPortOwner::Notice, m_alerts, &CAlertBanner::Say);
    m_firmwareSettings = std::make_unique<CFirmwareSettings>(m_cmd, *m_port, this);
}

CVornakDlg::~CVornakDlg() {
    // The tool windows and the settings work tap, listen to or ask on the port.
    m_tools.reset();
    m_firmwareSettings.reset();
    m_search->Cancel();
    // What the shown page runs stops as when another page is shown, and its last packets (a demo's
    // stop, the rest of a Limit page's apply, sent at once) still reach the line before the port closes.
    m_pages->SetShownVisible(false);
    m_pages->FinishAll();
    m_cmd.WaitUntilTaken(kLastPacketsWait);
    m_cmd.SetReceiver(nullptr);
    m_bridge.reset();  // closes the port: no byte reaches a page from here on
    // The pages go before the command object they use (an upload task stops with its page).
    m_pages.reset();
    m_search.reset();
}

CVornakDlg::Controls CVornakDlg::FindControls() const {
    Controls c{Ctl<QLineEdit>(1007),      Ctl<QPushButton>(1010), Ctl<QPushButton>(1011), Ctl<QPushButton>(1017),
               Ctl<QLabel>(1019),         Ctl<QListWidget>(1021), Ctl<QCheckBox>(1031),   Ctl<QLabel>(1032),
               Ctl<QComboBox>(1036),      Ctl<QRadioButton>(1006), Ctl<QTableWidget>(1008), Ctl<CButtonST>(1),
               Ctl<CButtonST>(220),       {},                     {}};
    c.searchLocked = {c.clearButton, c.singleNode, Ctl<QRadioButton>(1005), c.allRates};
    for (int id : kPageButtons)
        if (auto* button = Ctl<QWidget>(id)) c.pageButtons.push_back(button);
    return c;
}

void CVornakDlg::SetUpButtons() {
    for (const auto& spec : kPictureButtons) {
        auto* button = Ctl<CButtonST>(spec.id);
        if (!button) continue;
        button->SetIcon(spec.hover, spec.normal);
        if (spec.page != 0)
            connect(button, &QAbstractButton::clicked, this, [this, page = spec.page] { SwitchPage(page); });
    }
    connect(m_c.exitButton, &QAbstractButton::clicked, this, [this] {
        m_port->TakeOver();
        accept();
    });
    connect(m_c.minimiseButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(m_c.searchButton, &QPushButton::clicked, this, &CVornakDlg::OnSearchButton);
    connect(m_c.clearButton, &QPushButton::clicked, this, &CVornakDlg::OnClear);
}

void CVornakDlg::OnClear() {
    m_list->Clear();
    m_tools->SelectionChanged();
}

void CVornakDlg::OnSelectionChanged() {
    if (const auto id = m_list->Selected()) m_pages->SelectServo(*id);
    m_tools->SelectionChanged();
}

// An answer is handed over while the port's session it arrived in is open: it is listed with that
// session's rate (the search names the next rate before it closes the port).
void CVornakDlg::AddServo(int id) { m_list->Add(id, static_cast<int>(m_cmd.BaudRate())); }

void CVornakDlg::BootLoaderRestart(uint8_t id, std::function<void()> finished) {
    m_port->TakeOver();
    m_restart->Start(id, RestartRate(id), std::move(finished));
}

int CVornakDlg::RestartRate(uint8_t id) const {
    return m_list->Selected() == id ? m_list->SelectedBaud() : kDefaultRestartRate;
}

void CVornakDlg::ReadSettings(uint8_t id, SettingsRead done) {
    m_port->TakeOver();  // the port as a restart of this servo would open it
    m_firmwareSettings->Read(id, RestartRate(id), std::move(done));
}

void CVornakDlg::RestoreSettings(const BackupFile::Backup& backup, SettingsRestored done) {
    m_firmwareSettings->Restore(backup, std::move(done));
}

bool CVornakDlg::RecoveryPort(bool bootLoader) {
    if (!bootLoader) {
        m_restart->EndRecovery();
        return true;
    }
    return m_port->TakeOver() && m_restart->OpenForRecovery();
}

void CVornakDlg::UploadLockOut(bool enabled) {
    LockLine(!enabled);
    m_tools->SetLineFree(enabled);
}

void CVornakDlg::LockLine(bool locked) {
    for (QWidget* button : m_c.pageButtons) button->setEnabled(!locked);
    for (QWidget* control : {m_c.portButton, m_c.clearButton, m_c.searchButton}) control->setEnabled(!locked);
    m_quickScan->setEnabled(!locked);
}

// ---- servo search ----

void CVornakDlg::OnSearchButton() {
    if (Matches(m_c.searchButton->text(), TextPairs::kSearch))
        StartSearch();
    else
        StopSearch();
}

void CVornakDlg::StartSearch(bool quick) {
    m_port->TakeOver();
    m_port->Supersede();  // a baud change waiting to reopen the port does not
    // A stopped search may still be in its closing steps: end it before this one changes anything.
    m_search->Cancel();
    // The shown page stops what it runs first, and its last packets (a demo's stop, the rest of a
    // Limit page's apply, sent at once) reach the line at their rate before the port is reopened.
    ShowSearching(true);
    m_pages->FinishAll();
    m_port->AfterBlocksTaken(kLastPacketsWait, [this, quick, start = ++m_searchStarts] {
        if (start == m_searchStarts) BeginSearch(quick);
    });
}

void CVornakDlg::BeginSearch(bool quick) {
    const bool allRates = quick || m_c.allRates->isChecked();
    m_search->SetCurrentBaud(allRates ? CServoSearch::kRates[0] : m_port->BoxRate());
    if (!m_port->Reopen(m_search->CurrentBaud())) {
        // Nothing was searched: the list and its selection stay as they were.
        StopSearch(false);
        m_port->ShowOpenFailure(QStringLiteral("Failed to Open serial port"));
        return;
    }
    OnClear();
    // The quick scan's collector listens on the reader thread; nobody else receives meanwhile.
    m_port->BeginSearch(quick ? nullptr : m_search.get());
    m_port->SetButton(TextPairs::kClose);
    m_c.progress->clear();
    if (!allRates) {
        ProgressLine(QStringLiteral("Current Com:%1, baudrate:%2").arg(m_port->Number()).arg(m_search->CurrentBaud()));
        ProgressLine(QString());
    }
    if (quick)
        m_search->StartQuick();
    else
        m_search->Start(allRates, m_c.singleNode->isChecked());
}

void CVornakDlg::StopSearch(bool searched) {
    ++m_searchStarts;  // a search not begun yet never begins
    m_search->Stop();
    m_port->EndSearch();
    ShowSearching(false);
    if (!searched) return;
    m_list->SelectFirst();
    m_tools->SelectionChanged();
}

// A search hides the page (which stops what it runs) and holds the line until it is stopped.
void CVornakDlg::ShowSearching(bool searching) {
    m_pages->SetShownVisible(!searching);
    m_c.progress->setVisible(searching);
    for (QWidget* button : m_c.pageButtons) button->setEnabled(!searching);
    for (QWidget* control : m_c.searchLocked) control->setEnabled(!searching);
    m_quickScan->setEnabled(!searching);
    m_tools->SetLineFree(!searching);
    m_c.searchButton->setText(Text(searching ? TextPairs::kStop : TextPairs::kSearch));
}

void CVornakDlg::QuickScanFinished() {
    if (!Matches(m_c.searchButton->text(), TextPairs::kSearch)) StopSearch();
}

void CVornakDlg::ProgressLine(const QString& text) {
    if (m_c.progress->isHidden()) return;
    m_c.progress->addItem(text);
    m_c.progress->setCurrentRow(m_c.progress->count() - 1);  // scrolls it into view; painted with the next frame
}

void CVornakDlg::SetPortButton(const CTextPair& text) { m_port->SetButton(text); }

void CVornakDlg::SetBaudBoxText(int rate) { m_port->ShowRate(rate); }

int CVornakDlg::LastListedBaud() { return m_list->LastBaud(); }

void CVornakDlg::ServoFound(int id, int rate) { m_list->Add(id, rate); }
