// SPDX-License-Identifier: GPL-3.0-or-later
#include "CVornakDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolTip>
#include <chrono>
#include <utility>

#include "BoxText.h"
#include "CBootLoaderRestart.h"
#include "CButtonST.h"
#include "CDLimit.h"
#include "CIdAssignDialog.h"
#include "CMonitorWindow.h"
#include "CRegisterWindow.h"
#include "CRegisterWork.h"
#include "CPageSet.h"
#include "CReceiveBridge.h"
#include "CResourceModule.h"
#include "CPortControl.h"
#include "CServoListCtrl.h"
#include "ServoReplies.h"
#include "SyncWrite.h"
#include "TextPairs.h"

using TextPairs::Matches;
using TextPairs::Text;

namespace {

constexpr int kTemplate = 102;
constexpr int kPicture = 183;
constexpr int kAppIcon = 128;
constexpr int kDefaultRestartRate = 1000000;
constexpr std::chrono::milliseconds kLastPacketsWait{300};  // at 10 ms a block

// A page of 0 marks a button that shows no page: SetUpButtons gives it icons in the loop but no
// page switch.
struct PictureButton {
    int id, hover, normal, page;
};
constexpr PictureButton kPictureButtons[] = {
    {1012, 166, 165, CVornakDlg::kControl}, {1013, 172, 171, CVornakDlg::kCurve},
    {1014, 170, 169, CVornakDlg::kLimit},   {1016, 168, 167, CVornakDlg::kDemo},
    {1018, 188, 187, CVornakDlg::kDownload}, {1020, 209, 208, CVornakDlg::kVersion},
    {1, 177, 176, 0},                        {220, 186, 185, 0},
};
// Locked together while a search or an upload runs. 1015 is locked although it has no row in the
// picture table; 1 and 220 have rows there but are left out here, so this lock never touches them.
constexpr int kPageButtons[] = {1012, 1013, 1014, 1015, 1016, 1018, 1020};

}  // namespace

// The order of the steps matters: the template is loaded first, the controls are looked up in it,
// and only then are the pages, port control, restart helper and list built, since they take
// pointers to those controls or to the objects made just before them.
CVornakDlg::CVornakDlg(QWidget* parent) : CPictureWindow(parent), m_search(m_cmd, *this, m_ui) {
    const auto& module = CResourceModule::Current();
    m_bridge = std::make_unique<CReceiveBridge>(m_cmd);
    // During a search started with the Search button, this is how a ping answer reaches the list:
    // the assembler calls OnPingReply, which adds the ID.
    ServoReplies::Bind(m_assembler, ServoReplies::kSearch, ServoReplies::Reply::Ping,
                       [this](const CReplyAssembler::Body& body) { OnPingReply(body); });

    if (QWidget* form = module.LoadTemplate(kTemplate, this)) {
        form->move(0, 0);
        setFixedSize(form->size());
        setWindowTitle(form->windowTitle());
    }
    m_c = FindControls();
    setAccessibleName(QStringLiteral("Vornak"));
    setWindowIcon(QIcon(module.LoadIcon(kAppIcon)));
    m_pages = std::make_unique<CPageSet>(this, m_cmd, *this, *this);
    m_pages->Switch(kControl);  // only the Control page is built at start
    m_c.singleNode->setChecked(true);
    m_c.rateBox->setCurrentIndex(0);
    m_port = std::make_unique<CPortControl>(m_cmd, m_c.portBox, m_c.portButton, m_c.lamp);
    m_restart = new CBootLoaderRestart(m_cmd, *m_port, m_c.rateBox, this);
    LoadPicture(kPicture);
    SetUpButtons();
    m_list = new CServoListCtrl(m_c.list);
    m_c.progress->setUniformItemSizes(true);  // thousands of lines stay cheap to add
    connect(m_list, &CServoListCtrl::Clicked, this, &CVornakDlg::OnListClick);
    // Every ID at every rate with the quick scan's timing, into the same list; the Search button
    // keeps the search's own pacing.
    m_quickScan = new QAction(QStringLiteral("Quick scan (all rates)"), m_c.list);
    m_quickScan->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    m_c.list->addAction(m_quickScan);
    m_c.list->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Disabled while a search runs and during an upload, as the Search button is.
    connect(m_quickScan, &QAction::triggered, this, [this] {
        // Brings the port number up to date from its box. The search mode it also stores does not
        // matter here, because the argument true forces all rates.
        TakeOver();
        StartSearch(true);
    });
    m_c.portBox->installEventFilter(this);  // its tool tip says where COM n leads

    // The tools, in the drag strip's menu and on their keys anywhere in the window.
    auto* monitor = new QAction(QStringLiteral("Packet monitor"), this);
    monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(monitor, &QAction::triggered, this, &CVornakDlg::OpenMonitor);
    addAction(monitor);
    auto* registers = new QAction(QStringLiteral("Register table"), this);
    registers->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(registers, &QAction::triggered, this, &CVornakDlg::OpenRegisters);
    addAction(registers);
    m_c.list->addAction(registers);
    // Disabled while a search runs and during an upload, as the quick scan is.
    m_assignIds = new QAction(QStringLiteral("Assign IDs one by one..."), this);
    m_assignIds->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_assignIds, &QAction::triggered, this, &CVornakDlg::OpenIdAssign);
    addAction(m_assignIds);
    m_c.list->addAction(m_assignIds);
    QMenu* menu = SystemMenu();
    // Each insertion goes in front of the entry that led the menu before, so the tools keep the
    // order monitor, registers, ID assignment, then a separator. In an empty menu this is null and
    // Qt appends instead.
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, monitor);
    menu->insertAction(first, registers);
    menu->insertAction(first, m_assignIds);
    menu->insertSeparator(first);
}

CMonitorWindow* CVornakDlg::OpenMonitor() {
    // One monitor at a time: a second call raises the open one. Closing deletes the window, so
    // this test relies on m_monitor being null again afterwards.
    if (!m_monitor) {
        m_monitor = new CMonitorWindow(m_cmd, this);
        m_monitor->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_monitor->show();
    m_monitor->raise();
    m_monitor->activateWindow();
    return m_monitor;
}

CRegisterWindow* CVornakDlg::OpenRegisters() {
    if (!m_registers) {
        // The window's way back into this one: a rate change reports whether the port is open
        // after the reopening, an ID change updates both the list entry and the pages, and the
        // last callback supplies the current list.
        CRegisterWindow::Host host{[this](int rate) {
                                       ChangeSelectedServoBaud(rate);
                                       return m_cmd.IsOpen();
                                   },
                                   [this](uint8_t id) {
                                       m_list->SetSelectedId(id);
                                       m_pages->SelectServo(id);
                                   },
                                   [this] { return m_list->Entries(); }};
        m_registers = new CRegisterWindow(m_cmd, std::move(host), this);
        m_registers->setAttribute(Qt::WA_DeleteOnClose);
        // A window opened in the middle of a search missed the call made by StartSearch, so it
        // takes its state from the search itself.
        m_registers->SetLineFree(!m_search.Running());
    }
    SyncRegisters();
    m_registers->show();
    m_registers->raise();
    m_registers->activateWindow();
    return m_registers;
}

CIdAssignDialog* CVornakDlg::OpenIdAssign() {
    TakeOver();
    if (!m_idAssign) {
        m_idAssign = new CIdAssignDialog(
            m_cmd, [this] { return m_list->Entries(); }, [this](uint8_t id, int rate) { ListServo(id, rate); }, this);
        // Deleted on close like the tool windows, but modal: the main window takes no input while
        // IDs are being assigned.
        m_idAssign->setAttribute(Qt::WA_DeleteOnClose);
        m_idAssign->setModal(true);
    }
    m_idAssign->show();
    return m_idAssign;
}

void CVornakDlg::SyncRegisters() {
    if (!m_registers) return;
    // No selection is passed on as nullopt, so the register table can tell it from a servo with ID
    // 0.
    m_registers->SetServo(m_list->HasSelection() ? std::optional<uint8_t>(m_list->SelectedId()) : std::nullopt);
}

// Teardown goes from the users of the port to the port itself. Windows and work that ask on it go
// first, then the search, then the shown page; only after the last packets have had their time are
// the receiver and the bridge taken away.
CVornakDlg::~CVornakDlg() {
    delete m_monitor;  // it taps the port
    delete m_registers;  // it listens to the port and asks on it
    delete m_idAssign;   // the same
    m_settingsWork.reset();  // the same, for the Download page, which it answers
    m_search.Cancel();
    // What the shown page runs stops as when another page is shown, and its last packets (a
    // demo's stop) still reach the line before the port closes. (A search hides the pages: what it
    // queued is dropped.)
    // An apply of the Limit page still under way sends the rest of its limits at once.
    if (CPage* page = m_pages->Built(m_pages->Current()); page && !page->isHidden()) page->hide();
    if (auto* limit = static_cast<CDLimit*>(m_pages->Built(kLimit))) limit->FinishApply();
    // The wait is bounded, so a port that takes nothing cannot hold up the exit for long: at 10 ms
    // a block, 300 ms cover about 30 queued blocks.
    m_cmd.WaitUntilTaken(kLastPacketsWait);
    m_cmd.SetReceiver(nullptr);
    m_bridge.reset();  // closes the port: no byte reaches a page from here on
    // The pages go before the command object they use (an upload task stops with its page).
    m_pages.reset();
}

CVornakDlg::Controls CVornakDlg::FindControls() const {
    // The braces fill the fields by position, so the order of these IDs must follow the
    // declaration of Controls. The two empty lists at the end are filled below.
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
    connect(m_c.exitButton, &QAbstractButton::clicked, this, &CVornakDlg::OnExit);
    connect(m_c.minimiseButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(m_c.portButton, &QPushButton::clicked, this, &CVornakDlg::OnPortButton);
    connect(m_c.searchButton, &QPushButton::clicked, this, &CVornakDlg::OnSearchButton);
    connect(m_c.clearButton, &QPushButton::clicked, this, &CVornakDlg::OnClear);
}

CPage* CVornakDlg::PageWidget(int number) { return m_pages->Page(number); }

void CVornakDlg::SwitchPage(int number) { m_pages->Switch(number); }

// The result of TakeOver is ignored on purpose of closing: a port box without a number brings up
// the warning, but the window is accepted all the same.
void CVornakDlg::OnExit() {
    TakeOver();
    accept();
}

// ---- port control and servo list ----

bool CVornakDlg::TakeOver() {
    // Stored before the port number is checked, so the search mode is up to date even when this
    // returns false.
    m_searchMode = m_c.allRates->isChecked() ? 1 : 0;
    if (m_port->TakeOver()) return true;
    QMessageBox::warning(this, windowTitle(), QStringLiteral("请输入一个整数。"));
    m_c.portBox->setFocus();
    return false;
}

// A rate box without a number gives 0, which the port refuses.
int CVornakDlg::BaudBoxRate() const { return BoxText::Int(m_c.rateBox->currentText()).value_or(0); }

bool CVornakDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == m_c.portBox) {
        // The tip is asked for at each request and so follows the port chosen at that moment.
        // Returning true ends the event here, which keeps Qt from handling the tool tip a second
        // time.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_port->Tip(), m_c.portBox);
        return true;
    }
    return CPictureWindow::eventFilter(watched, event);
}

void CVornakDlg::OnPortButton() {
    TakeOver();
    m_port->OnButton(BaudBoxRate());
}

void CVornakDlg::OnClear() {
    m_list->Clear();
    m_c.foundText->setText(Text(TextPairs::kFoundNone));
    // Runs after the list is emptied, so the register table is told that no servo is selected.
    SyncRegisters();
}

void CVornakDlg::OnListClick() {
    // After a click that leaves nothing selected, the pages and the register table keep the servo
    // they had.
    if (!m_list->HasSelection()) return;
    m_pages->SelectServo(m_list->SelectedId());
    SyncRegisters();
}

uint8_t CVornakDlg::SelectedServoId() const { return m_list->SelectedId(); }

// Changes only the list entry; no packet goes to the servo from here. Returns 0 with the list
// untouched when the new ID is already listed, and 1 after the change.
int CVornakDlg::RenameSelectedServo(uint8_t newId) {
    if (m_list->Contains(newId)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The device of this ID exists"));
        return 0;
    }
    m_list->SetSelectedId(newId);
    return 1;
}

// Follows a servo to its new rate without sending it anything: the list entry and rate box change
// first, then the port is reopened. If that fails, both keep the new rate and the button offers to
// open the port again.
void CVornakDlg::ChangeSelectedServoBaud(int rate) {
    m_list->SetSelectedBaud(rate);
    m_c.rateBox->setEditText(QString::number(rate));
    m_port->CloseIfOpen();
    if (m_port->Open(rate)) return;
    m_port->SetButton(TextPairs::kOpen);
    m_port->ShowOpenFailure(QStringLiteral("Failed to open serial port at %1 baud").arg(rate));
}

void CVornakDlg::SyncWrite(int position, int speed) {
    std::vector<uint8_t> ids = m_list->Ids();
    // The leading :: is needed because this method has the same name as the namespace and would
    // hide it. Each packet that Build returns is queued as a block of its own.
    for (const auto& packet : ::SyncWrite::Build(ids, position, speed))
        m_cmd.QueueBlock(static_cast<int>(packet.size()), packet.data());
}

// An answer is handed over while the port's session it arrived in is open: it is listed with that
// session's rate (the search names the next rate before it closes the port).
void CVornakDlg::AddServo(int id) { ListServo(id, static_cast<int>(m_cmd.BaudRate())); }

void CVornakDlg::ListServo(int id, int rate) {
    m_list->Add(id, rate);
    // The count is read back from the list after the add and not kept here, so the text agrees
    // with whatever the list does with an ID it already holds.
    m_c.foundText->setText(Text(TextPairs::kFoundCount).arg(m_list->Count()));
}

void CVornakDlg::BootLoaderRestart(uint8_t id, std::function<void()> reopened) {
    TakeOver();
    m_restart->Start(id, RestartRate(id), std::move(reopened));
}

// The listed rate counts only for the selected servo. With ID 5 selected at 57600, ID 5 gives
// 57600 while ID 6 gives 1000000, even if ID 6 is listed at another rate.
int CVornakDlg::RestartRate(uint8_t id) const {
    const bool selected = m_list->HasSelection() && m_list->SelectedId() == id;
    return selected ? m_list->SelectedBaud() : kDefaultRestartRate;
}

// A port already open at this rate is left alone, so a run of requests does not reopen it each
// time. Otherwise it is closed first, and the rate box changes only once the new opening has
// succeeded.
bool CVornakDlg::OpenAt(int rate) {
    if (m_cmd.IsOpen() && static_cast<int>(m_cmd.BaudRate()) == rate) return true;
    m_port->CloseIfOpen();
    if (!m_port->Open(rate)) return false;
    SetBaudBoxText(rate);
    return true;
}

// One work object, built on first use, serves both reading and restoring. The problem text is
// cleared at each call, so what is handed to the caller belongs to the run about to start and not
// to an earlier one.
CRegisterWork& CVornakDlg::SettingsWork() {
    if (!m_settingsWork) {
        m_settingsWork = std::make_unique<CRegisterWork>(m_cmd, this);
        m_settingsWork->problem = [this](const QString& text) { m_settingsProblem = text; };
    }
    m_settingsProblem.clear();
    return *m_settingsWork;
}

// done is called in either case: at once with nullopt when the port does not open, otherwise
// through Post once the read has ended.
void CVornakDlg::ReadSettings(uint8_t id, SettingsRead done) {
    // The port as a restart of this servo would open it.
    TakeOver();
    const int rate = RestartRate(id);
    if (!OpenAt(rate)) {
        done(std::nullopt, QStringLiteral("The port did not open at %1 baud").arg(rate));
        return;
    }
    CRegisterWork& work = SettingsWork();
    work.Start([this, &work, id, done](CServoRequests& requests, const CServoRequests::Report& report) {
        auto backup = SettingsRestore::Read(requests, id, report);
        // The backup is moved into the posted call, because the local one ends with the job and
        // may be gone before the call runs.
        work.Post([this, backup = std::move(backup), done] { done(backup, m_settingsProblem); });
    });
}

void CVornakDlg::RestoreSettings(const BackupFile::Backup& backup, SettingsRestored done) {
    // The backup must hold both id and baud_rate, since they are looked up with at().
    const auto id = static_cast<uint8_t>(backup.registers.at("id"));
    // After an upload the port is at the boot loader's rate: back to the servo's.
    const auto rate = ControlTable::CodeToBaud(static_cast<uint8_t>(backup.registers.at("baud_rate")));
    // A code that stands for no rate skips the reopening, and the restore then goes on with the
    // port as it is.
    if (rate && !OpenAt(static_cast<int>(*rate))) {
        SettingsRestore::Outcome failed;
        failed.text = "the port did not open at " + std::to_string(*rate) + " baud";
        done(failed, QString());
        return;
    }
    CRegisterWork& work = SettingsWork();
    work.Start([this, &work, id, backup, done](CServoRequests& requests, const CServoRequests::Report& report) {
        // Lets the restore change the port's rate from inside the job. OpenAt touches the port
        // control and the rate box, so it runs through work.Call and not directly.
        const SettingsRestore::Reopen reopen = [this, &work](uint32_t rate, std::string* why) {
            bool open = false;
            // Both results count: open stays false if the call did not run, and a call that ran
            // may still have failed to open the port. Either way the reason goes into *why, which
            // must not be null.
            if (work.Call([&] { open = OpenAt(static_cast<int>(rate)); }) && open) return true;
            *why = "the port did not open at " + std::to_string(rate) + " baud";
            return false;
        };
        auto outcome = SettingsRestore::Restore(requests, id, backup, {}, reopen, report);
        work.Post([this, outcome = std::move(outcome), done] { done(outcome, m_settingsProblem); });
    });
}

// The argument is the state the controls get: false locks them for an upload, true releases them.
// The register table takes the same value as whether the line is free.
void CVornakDlg::UploadLockOut(bool enabled) {
    SetPageButtonsEnabled(enabled);
    for (QWidget* control : {m_c.portButton, m_c.clearButton, m_c.searchButton}) control->setEnabled(enabled);
    m_quickScan->setEnabled(enabled);
    m_assignIds->setEnabled(enabled);
    if (m_registers) m_registers->SetLineFree(enabled);
}

// ---- servo search ----

void CVornakDlg::OnSearchButton() {
    TakeOver();
    // The button's text is the state of the search: while it reads Search a click starts one, and
    // with any other text a click stops it.
    if (Matches(m_c.searchButton->text(), TextPairs::kSearch))
        StartSearch();
    else
        StopSearch();
}

void CVornakDlg::StartSearch(bool quick) {
    // A stopped search may still be in its closing steps: end it before this one changes anything.
    m_search.Cancel();
    bool allRates = quick || m_searchMode == 1;
    // Quick and all-rates searches open at the first rate of the table, 1000000; a search at one
    // rate uses the rate box.
    m_search.SetCurrentBaud(allRates ? CServoSearch::kRates[0] : BaudBoxRate());
    m_port->CloseIfOpen();
    // This return comes before the list is cleared or a control is locked, so after a failed
    // opening the window needs no restoring.
    if (!m_port->Open(m_search.CurrentBaud())) {
        m_port->ShowOpenFailure(QStringLiteral("Failed to Open serial port"));
        return;
    }
    OnClear();
    // Kept for StopSearch to put back. Two starts without a stop between them would save the
    // search's own receiver here and lose the page's.
    m_savedReceiver = m_cmd.Receiver();
    // A quick scan's answers go to the search's collector, the others to this window and its
    // assembler. It is set before the thread starts, so the first answer already finds its
    // receiver.
    m_cmd.SetReceiver(quick ? &m_search.Collector() : static_cast<IServoReceiver*>(this));
    if (CPage* page = PageWidget(m_pages->Current())) page->hide();
    if (m_registers) m_registers->SetLineFree(false);
    auto* progress = m_c.progress;
    // Must be shown before the first ProgressLine below, which drops its text while this list is
    // hidden.
    progress->show();
    SetPageButtonsEnabled(false);
    m_port->SetButton(TextPairs::kClose);
    m_c.searchButton->setText(Text(TextPairs::kStop));
    for (QWidget* control : m_c.searchLocked) control->setEnabled(false);
    m_quickScan->setEnabled(false);
    m_assignIds->setEnabled(false);
    progress->clear();
    bool singleNode = m_c.singleNode->isChecked();
    // An all-rates search names each rate itself as it reaches it, so the heading is written only
    // for a single rate.
    if (!allRates) {
        ProgressLine(QStringLiteral("Current Com:%1, baudrate:%2").arg(m_port->Number()).arg(m_search.CurrentBaud()));
        ProgressLine(QString());
    }
    // The thread starts last: its calls change the same lamp, button and progress list that are
    // set up above.
    if (quick)
        m_search.StartQuick(m_port->Opener());
    else
        m_search.Start(allRates, singleNode, m_port->Opener());
}

// Undoes what StartSearch changed. Stop only raises a flag and does not wait, so the thread may
// still be reopening the port after this returns; the next StartSearch waits for it through
// Cancel.
void CVornakDlg::StopSearch() {
    m_search.Stop();
    m_cmd.SetReceiver(m_savedReceiver);
    if (CPage* page = PageWidget(m_pages->Current())) page->show();
    m_c.progress->hide();
    SetPageButtonsEnabled(true);
    // The selection is made before SyncRegisters, so the register table receives the first servo
    // found and not an empty choice.
    m_list->SelectFirst();
    if (m_registers) m_registers->SetLineFree(true);
    SyncRegisters();
    m_c.searchButton->setText(Text(TextPairs::kSearch));
    for (QWidget* control : m_c.searchLocked) control->setEnabled(true);
    m_quickScan->setEnabled(true);
    m_assignIds->setEnabled(true);
}

void CVornakDlg::QuickScanFinished() {
    // If the user has already stopped the scan, the button reads Search again and nothing is done;
    // a second StopSearch would move the selection back to the first servo.
    if (!Matches(m_c.searchButton->text(), TextPairs::kSearch)) StopSearch();
}

void CVornakDlg::OnPingReply(const CReplyAssembler::Body& body) {
    // An answer that arrives after the stop is dropped, so the list no longer changes once the
    // first servo has been selected.
    if (m_search.Stopped()) return;
    AddServo(body[0]);
}

void CVornakDlg::SetPageButtonsEnabled(bool enabled) {
    for (QWidget* button : m_c.pageButtons) button->setEnabled(enabled);
}

void CVornakDlg::ProgressLine(const QString& text) {
    auto* progress = m_c.progress;
    // A stopped search may still send lines from its closing steps; with the list hidden they are
    // dropped.
    if (progress->isHidden()) return;
    progress->addItem(text);
    progress->setCurrentRow(progress->count() - 1);  // scrolls it into view; painted with the next frame
}

void CVornakDlg::SetLamp(bool open) { m_port->SetLamp(open); }

void CVornakDlg::SetPortButton(const CTextPair& text) { m_port->SetButton(text); }

// Only the text changes, not the chosen entry, which is why BaudBoxRate reads the text and not the
// index.
void CVornakDlg::SetBaudBoxText(int rate) { m_c.rateBox->setEditText(QString::number(rate)); }

int CVornakDlg::LastListedBaud() { return m_list->LastBaud(); }
