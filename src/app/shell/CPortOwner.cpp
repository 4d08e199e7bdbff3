// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPortOwner.h"

#include <QComboBox>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <cerrno>

#include "BoxText.h"
#include "CResourceModule.h"
#include "CServoCmd.h"
#include "CUiDoorbell.h"
#include "LatencyCheck.h"
#include "PortListing.h"
#include "PortBoxChoice.h"
#include "TextPairs.h"

namespace {

// Opens, closes and re-rates the serial port as sequences that run one at a time under
// m_sequenceLock, then brings the lamp and the rate box in step on the UI thread. A sequence that
// ran on another thread gets there through Show, which leaves the rate in an atomic and rings a
// bell that calls ShowNow. The delayed rate change after a servo's own goes through timers and is
// dropped when m_sequence has moved on. TakeOver must run before a typed port takes effect, since
// the sequences open the stored choice and not the box's text.
constexpr int kOpenLampIcon = 1064;
constexpr int kClosedLampIcon = 134;
constexpr std::chrono::milliseconds kTakenPoll{2};
// A servo told a new rate answers at the old one first: the port follows this long after the
// packet is on the line.
constexpr int kRateAnswerMs = 100;
constexpr std::chrono::milliseconds kRatePacketLimit{300};
constexpr CTextPair kBoxDescription{"A port number (COM n) or a device path", "串口号（COM n）或设备路径"};
constexpr CTextPair kBoxTip{"A port number (COM n) or a device path such as /dev/ttyUSB0",
                            "串口号（COM n）或设备路径，如 /dev/ttyUSB0"};
constexpr CTextPair kNoSuchPort{"COM%1: no such port", "COM%1：没有这个串口"};
constexpr CTextPair kDownArrow{"Down arrow: the ports of this machine", "向下键：本机的串口"};
constexpr CTextPair kOpenFailedAt{"Failed to open serial port at %1 baud", "无法以 %1 波特率打开串口"};
constexpr CTextPair kLampOpen{"open", "已打开"};
constexpr CTextPair kLampClosed{"closed", "已关闭"};
constexpr CTextPair kDialout{" — add your user to the dialout group", " — 请把您的用户加入 dialout 组"};
constexpr CTextPair kLatencyHigh{
    "%1: the adapter's latency timer is %2 ms after the open, not 1 ms (every answer may come up to that much later)%3. "
    "Fix: install Vornak's udev rule (60-vornak.rules, in the package) and plug the adapter in again, or once: echo 1 | "
    "sudo tee %4",
    "%1：打开后适配器的延迟定时器为 %2 毫秒，而不是 1 毫秒（每个应答都可能因此推迟这么久）%3。解决方法：安装 Vornak 的 "
    "udev 规则（60-vornak.rules，随软件包提供）后重新插入适配器，或执行一次：echo 1 | sudo tee %4"};
constexpr CTextPair kLowLatencyRefused{"; the driver refused the low-latency request", "；驱动拒绝了低延迟请求"};
constexpr CTextPair kPortLost{"The serial port was lost: %1", "串口已断开：%1"};

}  // namespace

CPortOwner::CPortOwner(CServoCmd& cmd, QLineEdit* box, QPushButton* button, QLabel* lamp, QComboBox* rateBox)
    : m_cmd(cmd),
      m_box(box),
      m_button(button),
      m_lamp(lamp),
      m_rateBox(rateBox),
      m_openLamp(CResourceModule::Current().LoadIcon(kOpenLampIcon)),
      m_closedLamp(CResourceModule::Current().LoadIcon(kClosedLampIcon)),
      m_showBell(std::make_unique<CUiDoorbell>([this] { ShowNow(); })),
      m_lostBell(std::make_unique<CUiDoorbell>([this] { OnLost(); })) {
    m_box->setAccessibleDescription(TextPairs::Text(kBoxDescription));
    SetLamp(false);
    m_cmd.SetLostWake([bell = m_lostBell.get()] { bell->Ring(); });
    connect(m_button, &QPushButton::clicked, this, &CPortOwner::OnButton);
    m_box->installEventFilter(this);
    m_ports = new QCompleter(this);
    // The popup shows an item's display text, but the user role is what goes into the box, so
    // ShowPorts can list a long line and still insert just a number or a path.
    m_ports->setCompletionRole(Qt::UserRole);
    m_ports->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_box->setCompleter(m_ports);
}

// The wake holds a raw pointer to m_lostBell. The destructor's body runs before the members are
// destroyed, so the wake is gone before the bell is.
CPortOwner::~CPortOwner() { m_cmd.SetLostWake(nullptr); }

// UI thread. Nothing to do when the lost session has been closed already (by the user, a search
// or a restart) or a new one opened since.
void CPortOwner::OnLost() {
    std::string reason;
    if (!m_cmd.CloseLostPort(&reason)) return;
    SetLamp(false);
    SetButton(TextPairs::kOpen);
    const QString text = TextPairs::Text(kPortLost).arg(QString::fromStdString(reason));
    m_button->setToolTip(text);
    QMessageBox::warning(m_box->window(), m_box->window()->windowTitle(), text);
}

bool CPortOwner::TakeOver() {
    const auto choice = PortBoxChoice::FromText(m_box->text());
    if (!choice) {
        QWidget* window = m_box->window();
        QMessageBox::warning(window, window->windowTitle(), QStringLiteral("请输入一个整数。"));
        m_box->setFocus();
        return false;
    }
    // Locked only after the message box above, so a waiting user never holds up a sequence on
    // another thread.
    std::lock_guard lock(m_sequenceLock);
    // A typed path leaves the last number alone, while a number empties m_path. After "3" and then
    // "/dev/ttyUSB0", m_number is still 3 but the path is set, and OpenLocked goes by the path.
    if (choice->path.isEmpty()) m_number = choice->number;
    m_path = choice->path;
    return true;
}

int CPortOwner::Number() const {
    std::lock_guard lock(m_sequenceLock);
    return m_number;
}

// ---- sequences (any thread) ----

bool CPortOwner::OpenLocked(int rate) {
    // The caller holds m_sequenceLock. The rate goes in first because Open and OpenPath take none.
    m_cmd.SetBaudRate(static_cast<uint32_t>(rate));
    const bool opened = m_path.isEmpty() ? m_cmd.Open(m_number) : m_cmd.OpenPath(m_path.toStdString());
    if (!opened)
        m_cmd.Close();
    else
        CheckLatency();
    return opened;
}

void CPortOwner::CheckLatency() {
    const std::string device = m_cmd.DevicePath();
    // Inserting fails for a device seen before, so reopening the same adapter at another rate
    // neither reads the timer again nor repeats the note.
    if (!m_latencyChecked.insert(device).second) return;
    const LatencyCheck::Report report = LatencyCheck::AfterOpen(device, m_cmd.LowLatency(), m_sysfsRoot);
    if (report.result != LatencyCheck::Report::Result::kHigh) return;
    const QString text = TextPairs::Text(kLatencyHigh)
                             .arg(QString::fromStdString(device))
                             .arg(report.timerMs.value_or(0))
                             .arg(report.request == LineSettings::LowLatency::kRefused ? TextPairs::Text(kLowLatencyRefused)
                                                                                      : QString())
                             .arg(QString::fromStdString(report.timerPath));
    // Queued even on the UI thread: the sequence lock is still held here, and m_latencyNote
    // belongs to the UI thread.
    QMetaObject::invokeMethod(this, [this, text] {
        m_latencyNote = text;
        emit Notice(text);
    }, Qt::QueuedConnection);
}

void CPortOwner::SetSystem(std::string sysfsRoot, std::string byIdDirectory) {
    std::lock_guard lock(m_sequenceLock);
    m_sysfsRoot = std::move(sysfsRoot);
    m_byIdDirectory = std::move(byIdDirectory);
}

void CPortOwner::ShowPorts() {
    std::vector<PortEntry> ports;
    {
        // Shares the lock with the sequences, so the list waits for a running open or close. The
        // widgets are touched after it is released.
        std::lock_guard lock(m_sequenceLock);
        ports = PortListing::List(m_cmd.PortMap(), m_sysfsRoot, m_byIdDirectory);
    }
    auto* model = new QStandardItemModel(m_ports);
    for (const PortEntry& entry : ports) {
        auto* item = new QStandardItem(QString::fromStdString(PortListing::Line(entry)));
        // An entry with COM number 3 puts "3" into the box, one without puts its device path.
        // TakeOver accepts both forms.
        item->setData(entry.com ? QString::number(*entry.com) : QString::fromStdString(entry.device), Qt::UserRole);
        model->appendRow(item);
    }
    // Each call builds a new model, so the previous one is deleted here. On the first call there
    // is none, and deleting null does nothing.
    delete m_ports->model();
    m_ports->setModel(model);
    m_ports->complete();
}

void CPortOwner::CloseLocked() {
    if (m_cmd.IsOpen()) m_cmd.Close();
}

bool CPortOwner::Open(int rate) {
    bool opened = false;
    {
        // The inner block releases the lock before Show touches the widgets or rings the bell.
        std::lock_guard lock(m_sequenceLock);
        opened = OpenLocked(rate);
    }
    Show();
    return opened;
}

void CPortOwner::Close() {
    {
        std::lock_guard lock(m_sequenceLock);
        CloseLocked();
    }
    Show();
}

bool CPortOwner::Reopen(int rate) {
    bool opened = false;
    {
        // Closing and opening share one lock, so no other sequence can get in between and find the
        // port closed.
        std::lock_guard lock(m_sequenceLock);
        CloseLocked();
        opened = OpenLocked(rate);
    }
    Show(rate);
    return opened;
}

bool CPortOwner::OpenAt(int rate) {
    {
        // The lock ends with this block because Reopen takes it again, and a std::mutex locked
        // twice by one thread would deadlock.
        std::lock_guard lock(m_sequenceLock);
        if (m_cmd.IsOpen() && static_cast<int>(m_cmd.BaudRate()) == rate) return true;
    }
    return Reopen(rate);
}

void CPortOwner::Show(int rate) {
    if (QThread::currentThread() == thread()) {
        if (rate > 0) ShowRate(rate);
        SetLamp(m_cmd.IsOpen());
        return;
    }
    // Stored before the bell rings, so ShowNow finds it. Zero means the rate box stays as it is,
    // and of several rates stored before ShowNow runs the last one wins.
    if (rate > 0) m_rateToShow.store(rate);
    m_showBell->Ring();
}

void CPortOwner::ShowNow() {
    // Taking the rate resets it to 0. After a Reopen(115200) is shown, the ring of a later Open
    // moves the lamp alone and leaves what the user has typed since.
    if (const int rate = m_rateToShow.exchange(0); rate > 0) ShowRate(rate);
    SetLamp(m_cmd.IsOpen());
}

// ---- UI thread ----

void CPortOwner::AfterBlocksTaken(std::chrono::milliseconds limit, std::function<void()> then) {
    // Session and deadline are fixed once here, so the repeated polls neither extend the limit nor
    // carry over to a later session.
    AfterBlocksTaken(m_cmd.Session(), std::chrono::steady_clock::now() + limit, std::move(then));
}

void CPortOwner::AfterBlocksTaken(uint64_t session, std::chrono::steady_clock::time_point limit,
                                  std::function<void()> then) {
    // May call then before the caller's own call returns. With a 300 ms limit and a 2 ms poll, a
    // stuck queue is looked at about 150 times at most.
    if (m_cmd.Session() != session || m_cmd.QueuedBlocks() == 0 || std::chrono::steady_clock::now() >= limit) {
        then();
        return;
    }
    QTimer::singleShot(kTakenPoll, this, [=, this] { AfterBlocksTaken(session, limit, then); });
}

void CPortOwner::Supersede() { ++m_sequence; }

void CPortOwner::FollowServoTo(int rate) {
    // The new number also drops an earlier follow still waiting: if that one captured 5 and this
    // one makes it 6, its timer finds 6 and returns. The port is reopened 100 ms after the blocks
    // are taken, so after about 400 ms at the latest unless a hold delays it.
    const uint64_t sequence = ++m_sequence;
    AfterBlocksTaken(kRatePacketLimit, [this, rate, sequence] { FollowLater(rate, sequence); });
}

void CPortOwner::FollowLater(int rate, uint64_t sequence) {
    QTimer::singleShot(kRateAnswerMs, this, [this, rate, sequence] {
        if (m_sequence != sequence) return;  // a search or a restart has the port now
        // Tries again every 100 ms with the same sequence number, so a search that begins during
        // the hold still cancels it.
        if (m_holds > 0) return FollowLater(rate, sequence);  // settings are being written: after them
        if (Reopen(rate)) return;
        SetButton(TextPairs::kOpen);
        ShowOpenFailure(TextPairs::Text(kOpenFailedAt).arg(rate));
    });
}

// An engaged optional holding null is a search without a receiver and yields null. Only an empty
// optional falls back to the page.
IServoReceiver* CPortOwner::Receiver() const { return m_searchReceiver.value_or(m_pageReceiver); }

void CPortOwner::SetPageReceiver(IServoReceiver* receiver) {
    // During a search the new page receiver is just remembered. It gets the bytes once EndSearch
    // empties m_searchReceiver.
    m_pageReceiver = receiver;
    m_cmd.SetReceiver(Receiver());
}

void CPortOwner::BeginSearch(IServoReceiver* receiver) {
    m_searchReceiver = receiver;
    m_cmd.SetReceiver(Receiver());
}

void CPortOwner::EndSearch() {
    m_searchReceiver.reset();
    m_cmd.SetReceiver(Receiver());
}

void CPortOwner::Hold(bool hold) {
    const bool was = m_holds > 0;
    // Holds are counted, so overlapping jobs work: from 2 to 1 the port stays held and no signal
    // goes out, from 1 to 0 HeldChanged(false) does. A release without a hold stays at 0.
    m_holds = std::max(0, m_holds + (hold ? 1 : -1));
    if ((m_holds > 0) != was) emit HeldChanged(m_holds > 0);
}

int CPortOwner::BoxRate() const { return BoxText::Int(m_rateBox->currentText()).value_or(0); }

void CPortOwner::ShowRate(int rate) { m_rateBox->setEditText(QString::number(rate)); }

bool CPortOwner::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        ShowPorts();
        // Returning true keeps the key from the line edit, and further down it keeps Qt from
        // showing a tool tip of its own.
        return true;
    }
    if (event->type() != QEvent::ToolTip) return false;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Tip(), m_box);
    return true;
}

void CPortOwner::OnButton() {
    TakeOver();
    // Drops a waiting FollowServoTo, which would otherwise reopen the port after the user has
    // closed it.
    Supersede();
    // The button's text decides the action, not the port's state, so code that closes the port for
    // good must also set the button, as OnLost and FollowLater do.
    if (TextPairs::Matches(m_button->text(), TextPairs::kOpen)) {
        const bool opened = Open(BoxRate());
        if (opened) SetButton(TextPairs::kClose);
        // A successful open clears the tip left by an earlier failure or a lost port.
        m_button->setToolTip(opened ? QString() : QString::fromStdString(m_cmd.LastError()));
        if (!opened) ShowOpenFailure(QStringLiteral("Failed to open serial port"));
        return;
    }
    Close();
    SetButton(TextPairs::kOpen);
}

void CPortOwner::SetLamp(bool open) {
    m_lamp->setPixmap(open ? m_openLamp : m_closedLamp);
    // The lamp is only a picture, so the description carries its state to screen readers.
    m_lamp->setAccessibleDescription(TextPairs::Text(open ? kLampOpen : kLampClosed));
}

void CPortOwner::SetButton(const CTextPair& text) { m_button->setText(TextPairs::Text(text)); }

QString CPortOwner::Tip() const {
    // Reads the box and not the stored choice, so the tip fits what is typed before it is taken
    // over. For 3 it reads "COM3 = /dev/ttyUSB0" or "COM3: no such port".
    const auto choice = PortBoxChoice::FromText(m_box->text());
    QString tip;
    if (!choice || !choice->path.isEmpty()) {
        tip = TextPairs::Text(kBoxTip);
    } else {
        const int number = choice->number;
        std::string path = m_cmd.PortMap().Resolve(number);
        tip = path.empty() ? TextPairs::Text(kNoSuchPort).arg(number)
                           : QStringLiteral("COM%1 = %2").arg(number).arg(QString::fromStdString(path));
    }
    tip += QLatin1Char('\n') + TextPairs::Text(kDownArrow);
    return m_latencyNote.isEmpty() ? tip : tip + QLatin1Char('\n') + m_latencyNote;
}

QString CPortOwner::FailureReason() const {
    QString reason = QString::fromStdString(m_cmd.LastError());
    if (m_cmd.LastErrno() == EACCES) reason += TextPairs::Text(kDialout);
    return reason;
}

void CPortOwner::ShowOpenFailure(const QString& text) const {
    const QString reason = FailureReason();
    QWidget* window = m_box->window();
    QMessageBox::warning(window, window->windowTitle(), reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
}
