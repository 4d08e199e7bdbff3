#include "CVornakDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <utility>

#include "BoxText.h"
#include "CAboutDlg.h"
#include "CButtonST.h"
#include "CDControl.h"
#include "CDDemo.h"
#include "CDDload.h"
#include "CDLimit.h"
#include "CDPanel.h"
#include "CDVersion.h"
#include "CReceiveBridge.h"
#include "CResourceModule.h"
#include "CPortControl.h"
#include "CServoListCtrl.h"
#include "ServoPacket.h"
#include "ServoReplies.h"
#include "SyncWrite.h"
#include "TextPairs.h"

using TextPairs::Matches;
using TextPairs::Text;

namespace {

constexpr int kTemplate = 102;
constexpr int kPicture = 183;
constexpr int kAppIcon = 128;
constexpr int kAboutString = 101;
constexpr int kCornerEllipse = 15;
constexpr std::chrono::milliseconds kLastPacketsWait{300};  // at 10 ms a block
constexpr std::chrono::milliseconds kBootPacketDelay{100};  // after the open at the servo's rate
constexpr std::chrono::milliseconds kBootWritten{10};       // after the writer took the packet
constexpr std::chrono::milliseconds kTakenPoll{2};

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
constexpr int kPages[] = {CVornakDlg::kControl, CVornakDlg::kDemo,     CVornakDlg::kLimit,
                          CVornakDlg::kCurve,   CVornakDlg::kDownload, CVornakDlg::kVersion};

}  // namespace

CVornakDlg::CVornakDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      m_search(m_cmd, *this, m_ui) {
    const auto& module = CResourceModule::Current();
    m_bridge = std::make_unique<CReceiveBridge>(m_cmd);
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
    CreatePages();
    m_c.singleNode->setChecked(true);
    m_c.rateBox->setCurrentIndex(0);
    m_port = std::make_unique<CPortControl>(m_cmd, m_c.portBox, m_c.portButton, m_c.lamp,
                                            [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); });
    module.LoadPng(kPicture, m_background);
    SetUpButtons();
    m_list = new CServoListCtrl(m_c.list);
    m_c.progress->setUniformItemSizes(true);  // thousands of lines stay cheap to add
    connect(m_list, &CServoListCtrl::Clicked, this, &CVornakDlg::OnListClick);
    m_c.portBox->installEventFilter(this);  // its tool tip says where COM n leads
}

CVornakDlg::~CVornakDlg() {
    m_search.Cancel();
    // What the shown page runs stops as when another page is shown, and its last packets (a
    // demo's stop) still reach the line before the port closes. (A search hides the pages: what it
    // queued is dropped.)
    // An apply of the Limit page still under way sends the rest of its limits at once.
    if (CPage* page = PageWidget(m_currentPage); page && !page->isHidden()) page->hide();
    if (auto* limit = static_cast<CDLimit*>(BuiltPage(kLimit))) limit->FinishApply();
    m_cmd.WaitUntilTaken(kLastPacketsWait);
    m_cmd.SetReceiver(nullptr);
    m_bridge.reset();  // closes the port: no byte reaches a page from here on
    // The pages go before the command object they use (an upload task stops with its page).
    for (CPage*& page : m_pages) delete std::exchange(page, nullptr);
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

// Only the Control page is built at start; the others are built when first needed (shown, or
// asked for), which keeps the start-up short.
void CVornakDlg::CreatePages() {
    CPage* control = PageWidget(kControl);
    control->show();
    m_cmd.SetReceiver(control->Receiver());
}

CPage* CVornakDlg::BuildPage(int number) {
    CPage* page = nullptr;
    switch (number) {
        case kControl: {
            auto* control = new CDControl(this);
            control->SetServoListOwner(this);
            page = control;
            break;
        }
        case kDemo: page = new CDDemo(this); break;
        case kLimit: page = new CDLimit(this); break;
        case kCurve: page = new CDPanel(this); break;
        case kDownload: {
            auto* download = new CDDload(this);
            download->SetMainWindowHooks(
                [this](uint8_t id, std::function<void()> reopened) { BootLoaderRestart(id, std::move(reopened)); },
                [this](bool enabled) { UploadLockOut(enabled); });
            page = download;
            break;
        }
        case kVersion: page = new CDVersion(this); break;
        default: return nullptr;
    }
    page->move(CPage::kOrigin);
    page->SetCommand(&m_cmd);
    if (m_selectedServo && number != kDemo) page->SelectServo(*m_selectedServo);
    return page;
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

CPage* CVornakDlg::PageWidget(int number) {
    if (number < 0 || number >= static_cast<int>(m_pages.size())) return nullptr;
    if (!m_pages[number]) m_pages[number] = BuildPage(number);
    return m_pages[number];
}

CPage* CVornakDlg::BuiltPage(int number) const {
    return number >= 0 && number < static_cast<int>(m_pages.size()) ? m_pages[number] : nullptr;
}

// The page left stops first; the new one is built (the first time) after that.
void CVornakDlg::SwitchPage(int number) {
    if (std::find(std::begin(kPages), std::end(kPages), number) == std::end(kPages)) return;
    m_cmd.SetReceiver(nullptr);
    for (int other : kPages)
        if (CPage* page = BuiltPage(other); page && other != number) page->hide();
    CPage* shown = PageWidget(number);
    m_currentPage = number;
    m_cmd.SetReceiver(shown->Receiver());
    shown->show();
}

void CVornakDlg::OnExit() {
    TakeOver();
    accept();
}

// ---- port control and servo list ----

bool CVornakDlg::TakeOver() {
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
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_port->Tip(), m_c.portBox);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CVornakDlg::ShowPortFailure(const QString& text) {
    QString reason = m_port->FailureReason();
    QMessageBox::warning(this, windowTitle(), reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
}

void CVornakDlg::OnPortButton() {
    TakeOver();
    m_port->OnButton(BaudBoxRate());
}

void CVornakDlg::OnClear() {
    m_list->Clear();
    m_c.foundText->setText(Text(TextPairs::kFoundNone));
}

void CVornakDlg::OnListClick() {
    if (!m_list->HasSelection()) return;
    uint8_t id = m_list->SelectedId();
    m_selectedServo = id;  // pages built later start with it
    for (int number : {kControl, kCurve, kLimit, kDownload, kVersion})
        if (CPage* page = BuiltPage(number)) page->SelectServo(id);
}

uint8_t CVornakDlg::SelectedServoId() const { return m_list->SelectedId(); }

int CVornakDlg::RenameSelectedServo(uint8_t newId) {
    if (m_list->Contains(newId)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The device of this ID exists"));
        return 0;
    }
    m_list->SetSelectedId(newId);
    return 1;
}

void CVornakDlg::ChangeSelectedServoBaud(int rate) {
    m_list->SetSelectedBaud(rate);
    m_c.rateBox->setEditText(QString::number(rate));
    m_port->CloseIfOpen();
    m_port->Open(rate);
}

void CVornakDlg::SyncWrite(int position, int speed) {
    std::vector<uint8_t> ids = m_list->Ids();
    for (const auto& packet : ::SyncWrite::Build(ids, position, speed))
        m_cmd.QueueBlock(static_cast<int>(packet.size()), packet.data());
}

void CVornakDlg::AddServo(int id) {
    m_list->Add(id, m_search.CurrentBaud());
    m_c.foundText->setText(Text(TextPairs::kFoundCount).arg(m_list->Count()));
}

void CVornakDlg::BootLoaderRestart(uint8_t id, std::function<void()> reopened) {
    int rate = 1000000;
    if (m_list->HasSelection() && m_list->SelectedId() == id) rate = m_list->SelectedBaud();
    auto closePort = [this] {
        if (m_cmd.IsOpen()) m_port->SetButton(TextPairs::kOpen);
        m_port->CloseIfOpen();
    };
    closePort();
    TakeOver();
    if (!m_port->Open(rate)) {
        ShowPortFailure(QStringLiteral("Failed to open serial port"));
        return;
    }
    SetBaudBoxText(1000000);
    const uint64_t session = m_cmd.Session();
    QTimer::singleShot(kBootPacketDelay, this, [=, this] {
        if (m_cmd.Session() != session || !m_cmd.IsOpen()) return;
        m_cmd.SendPacket(id, ServoPacket::kBoot, {});
        m_port->SetButton(TextPairs::kClose);
        // The restart packet must be on the line before the port closes: the writer takes one
        // block per 10 ms, later on a busy machine; a block it has taken is written.
        AfterBlocksTaken(session, std::chrono::steady_clock::now() + std::chrono::seconds(1), [=, this] {
            QTimer::singleShot(kBootWritten, this, [=, this] {
                if (m_cmd.Session() != session) return;
                closePort();
                if (!m_port->Open(9600)) {
                    ShowPortFailure(QStringLiteral("Failed to open serial port"));
                    return;
                }
                m_port->SetButton(TextPairs::kClose);
                SetBaudBoxText(9600);
                if (reopened) reopened();
            });
        });
    });
}

void CVornakDlg::AfterBlocksTaken(uint64_t session, std::chrono::steady_clock::time_point limit,
                                  std::function<void()> then) {
    if (m_cmd.Session() != session) return;
    if (m_cmd.QueuedBlocks() == 0 || std::chrono::steady_clock::now() >= limit) {
        then();
        return;
    }
    QTimer::singleShot(kTakenPoll, this, [=, this] { AfterBlocksTaken(session, limit, then); });
}

void CVornakDlg::UploadLockOut(bool enabled) {
    SetPageButtonsEnabled(enabled);
    for (QWidget* control : {m_c.portButton, m_c.clearButton, m_c.searchButton}) control->setEnabled(enabled);
}

// ---- servo search ----

void CVornakDlg::OnSearchButton() {
    TakeOver();
    if (Matches(m_c.searchButton->text(), TextPairs::kSearch))
        StartSearch();
    else
        StopSearch();
}

void CVornakDlg::StartSearch() {
    // A stopped search may still be in its closing steps: end it before this one changes anything.
    m_search.Cancel();
    bool allRates = m_searchMode == 1;
    m_search.SetCurrentBaud(allRates ? CServoSearch::kRates[0] : BaudBoxRate());
    m_port->CloseIfOpen();
    if (!m_port->Open(m_search.CurrentBaud())) {
        ShowPortFailure(QStringLiteral("Failed to Open serial port"));
        return;
    }
    OnClear();
    m_savedReceiver = m_cmd.Receiver();
    m_cmd.SetReceiver(this);
    if (CPage* page = PageWidget(m_currentPage)) page->hide();
    auto* progress = m_c.progress;
    progress->show();
    SetPageButtonsEnabled(false);
    m_port->SetButton(TextPairs::kClose);
    m_c.searchButton->setText(Text(TextPairs::kStop));
    for (QWidget* control : m_c.searchLocked) control->setEnabled(false);
    progress->clear();
    bool singleNode = m_c.singleNode->isChecked();
    if (!allRates) {
        ProgressLine(QStringLiteral("Current Com:%1, baudrate:%2").arg(m_port->Number()).arg(m_search.CurrentBaud()));
        ProgressLine(QString());
    }
    m_search.Start(allRates, singleNode, m_port->Opener());
}

void CVornakDlg::StopSearch() {
    m_search.Stop();
    m_cmd.SetReceiver(m_savedReceiver);
    if (CPage* page = PageWidget(m_currentPage)) page->show();
    m_c.progress->hide();
    SetPageButtonsEnabled(true);
    m_list->SelectFirst();
    m_c.searchButton->setText(Text(TextPairs::kSearch));
    for (QWidget* control : m_c.searchLocked) control->setEnabled(true);
}

void CVornakDlg::OnPingReply(const CReplyAssembler::Body& body) {
    if (m_search.Stopped()) return;
    AddServo(body[0]);
}

void CVornakDlg::SetPageButtonsEnabled(bool enabled) {
    for (QWidget* button : m_c.pageButtons) button->setEnabled(enabled);
}

void CVornakDlg::ProgressLine(const QString& text) {
    auto* progress = m_c.progress;
    if (progress->isHidden()) return;
    progress->addItem(text);
    progress->setCurrentRow(progress->count() - 1);  // scrolls it into view; painted with the next frame
}

void CVornakDlg::SetLamp(bool open) { m_port->SetLamp(open); }

void CVornakDlg::SetPortButton(const CTextPair& text) { m_port->SetButton(text); }

void CVornakDlg::SetBaudBoxText(int rate) { m_c.rateBox->setEditText(QString::number(rate)); }

int CVornakDlg::LastListedBaud() { return m_list->LastBaud(); }

// ---- frame: picture, outline, drag strip, system menu ----

bool CVornakDlg::InDragStrip(const QPoint& globalPos) const {
    return QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), kDragStripHeight)).contains(globalPos);
}

void CVornakDlg::SysCommand(int command) {
    if ((command & ~0xF) == kAboutCommand) {
        CAboutDlg about(this);
        about.exec();
    } else if (command == kMoveCommand) {
        QRect frame = frameGeometry();
        QCursor::setPos(frame.left() + frame.width() / 2, frame.top() + 20);
    }
}

QMenu* CVornakDlg::SystemMenu() {
    if (m_systemMenu) return m_systemMenu;
    m_systemMenu = new QMenu(this);
    m_systemMenu->setAccessibleName(QStringLiteral("System menu"));
    m_systemMenu->addAction(QStringLiteral("Move"), this, [this] { SysCommand(kMoveCommand); });
    QString about = CResourceModule::Current().LoadString(kAboutString);
    if (!about.isEmpty()) {
        m_systemMenu->addSeparator();
        m_systemMenu->addAction(about, this, [this] { SysCommand(kAboutCommand); });
    }
    return m_systemMenu;
}

void CVornakDlg::mousePressEvent(QMouseEvent* event) {
    QPoint global = event->globalPosition().toPoint();
    if (InDragStrip(global)) {
        if (event->button() == Qt::LeftButton && windowHandle()) {
            windowHandle()->startSystemMove();
            return;
        }
        if (event->button() == Qt::RightButton) {
            SystemMenu()->popup(global);
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void CVornakDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;  // no masks there
    QPainterPath outline;
    const qreal radius = kCornerEllipse / 2.0;
    outline.addRoundedRect(QRectF(rect().adjusted(2, 2, -2, -2)), radius, radius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void CVornakDlg::paintEvent(QPaintEvent*) {
    if (!m_background) return;
    QPainter painter(this);
    if (m_background->size() == size()) {
        painter.drawImage(QPoint(0, 0), *m_background);  // the usual case: a plain copy
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), *m_background);
}
