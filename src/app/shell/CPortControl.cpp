// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPortControl.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <cerrno>

#include "BoxText.h"
#include "CResourceModule.h"
#include "CServoCmd.h"
#include "PortBoxChoice.h"
#include "CUiDoorbell.h"

namespace {

constexpr int kOpenLampIcon = 1064;
constexpr int kClosedLampIcon = 134;
constexpr std::chrono::milliseconds kTakenPoll{2};
constexpr CTextPair kPortLost{"The serial port was lost: %1", "串口已断开：%1"};

}  // namespace

CPortControl::CPortControl(CServoCmd& cmd, QLineEdit* box, QPushButton* button, QLabel* lamp, QComboBox* rateBox)
    : m_cmd(cmd),
      m_box(box),
      m_button(button),
      m_lamp(lamp),
      m_rateBox(rateBox),
      m_openLamp(CResourceModule::Current().LoadIcon(kOpenLampIcon)),
      m_closedLamp(CResourceModule::Current().LoadIcon(kClosedLampIcon)),
      m_lostBell(std::make_unique<CUiDoorbell>([this] { OnLost(); })) {
    m_box->setAccessibleDescription(QStringLiteral("A port number (COM n) or a device path"));
    SetLamp(false);
    m_cmd.SetLostWake([bell = m_lostBell.get()] { bell->Ring(); });
    connect(m_button, &QPushButton::clicked, this, &CPortControl::OnButton);
    m_box->installEventFilter(this);
}

CPortControl::~CPortControl() { m_cmd.SetLostWake(nullptr); }

// UI thread. Nothing to do when the lost session has been closed already (by the user, a search
// or a restart) or a new one opened since.
void CPortControl::OnLost() {
    std::string reason;
    if (!m_cmd.CloseLostPort(&reason)) return;
    SetLamp(false);
    SetButton(TextPairs::kOpen);
    const QString text = TextPairs::Text(kPortLost).arg(QString::fromStdString(reason));
    m_button->setToolTip(text);
    QMessageBox::warning(m_box->window(), m_box->window()->windowTitle(), text);
}

bool CPortControl::TakeOver() {
    const auto choice = PortBoxChoice::FromText(m_box->text());
    if (!choice) {
        QWidget* window = m_box->window();
        QMessageBox::warning(window, window->windowTitle(), QStringLiteral("请输入一个整数。"));
        m_box->setFocus();
        return false;
    }
    if (choice->path.isEmpty()) m_number = choice->number;
    m_path = choice->path;
    return true;
}

CServoSearch::PortOpener CPortControl::Opener() const {
    if (m_path.isEmpty()) return [&cmd = m_cmd, number = m_number] { return cmd.Open(number); };
    return [&cmd = m_cmd, path = m_path.toStdString()] { return cmd.OpenPath(path); };
}

bool CPortControl::Open(int rate) {
    m_cmd.SetBaudRate(static_cast<uint32_t>(rate));
    if (!Opener()()) {
        m_cmd.Close();
        return false;
    }
    SetLamp(true);
    return true;
}

void CPortControl::CloseIfOpen() {
    if (!m_cmd.IsOpen()) return;
    SetLamp(false);
    m_cmd.Close();
}

bool CPortControl::Reopen(int rate) {
    ShowRate(rate);
    CloseIfOpen();
    return Open(rate);
}

bool CPortControl::OpenAt(int rate) {
    if (m_cmd.IsOpen() && static_cast<int>(m_cmd.BaudRate()) == rate) return true;
    return Reopen(rate);
}

void CPortControl::AfterBlocksTaken(std::chrono::milliseconds limit, std::function<void()> then) {
    AfterBlocksTaken(m_cmd.Session(), std::chrono::steady_clock::now() + limit, std::move(then));
}

void CPortControl::AfterBlocksTaken(uint64_t session, std::chrono::steady_clock::time_point limit,
                                    std::function<void()> then) {
    if (m_cmd.Session() != session || m_cmd.QueuedBlocks() == 0 || std::chrono::steady_clock::now() >= limit) {
        then();
        return;
    }
    QTimer::singleShot(kTakenPoll, this, [=, this] { AfterBlocksTaken(session, limit, then); });
}

int CPortControl::BoxRate() const { return BoxText::Int(m_rateBox->currentText()).value_or(0); }

void CPortControl::ShowRate(int rate) { m_rateBox->setEditText(QString::number(rate)); }

bool CPortControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != m_box) return false;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Tip(), m_box);
    return true;
}

void CPortControl::OnButton() {
    TakeOver();
    if (TextPairs::Matches(m_button->text(), TextPairs::kOpen)) {
        bool opened = Open(BoxRate());
        if (opened) SetButton(TextPairs::kClose);
        m_button->setToolTip(opened ? QString() : QString::fromStdString(m_cmd.LastError()));
        if (!opened) ShowOpenFailure(QStringLiteral("Failed to open serial port"));
        return;
    }
    m_cmd.Close();
    SetLamp(false);
    SetButton(TextPairs::kOpen);
}

void CPortControl::SetLamp(bool open) {
    m_lamp->setPixmap(open ? m_openLamp : m_closedLamp);
    m_lamp->setAccessibleDescription(open ? QStringLiteral("open") : QStringLiteral("closed"));
}

void CPortControl::SetButton(const CTextPair& text) { m_button->setText(TextPairs::Text(text)); }

QString CPortControl::Tip() const {
    const auto choice = PortBoxChoice::FromText(m_box->text());
    if (!choice || !choice->path.isEmpty())
        return QStringLiteral("A port number (COM n) or a device path such as /dev/ttyUSB0");
    const int number = choice->number;
    std::string path = m_cmd.PortMap().Resolve(number);
    return path.empty() ? QStringLiteral("COM%1: no such port").arg(number)
                        : QStringLiteral("COM%1 = %2").arg(number).arg(QString::fromStdString(path));
}

QString CPortControl::FailureReason() const {
    QString reason = QString::fromStdString(m_cmd.LastError());
    if (m_cmd.LastErrno() == EACCES) reason += QStringLiteral(" — add your user to the dialout group");
    return reason;
}

void CPortControl::ShowOpenFailure(const QString& text) const {
    const QString reason = FailureReason();
    QWidget* window = m_box->window();
    QMessageBox::warning(window, window->windowTitle(), reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
}
