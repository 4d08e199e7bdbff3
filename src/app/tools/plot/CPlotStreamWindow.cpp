// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPlotStreamWindow.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CBusTaps.h"
#include "CMonitorThread.h"
#include "CPacketMonitor.h"
#include "CPlotStreamObserver.h"
#include "CUdpPlotStream.h"
#include "TextPairs.h"
#include "ToolWidgets.h"

namespace {

using TextPairs::Text;

// Runs a UDP stream of servo states from a small window and shows its counts. Start builds one
// Streaming object, which owns the socket side, the monitor, the observer and the thread, and
// hooks the monitor to the shared taps; Stop unhooks it and destroys the object. A non-null
// m_streaming is the sole sign of being on, tested by the button, the Return key and the timer's
// slot alike.
constexpr CTextPair kTitle{"Live data to PlotJuggler", "实时数据发送到 PlotJuggler"};
constexpr CTextPair kTargetLabel{"PlotJuggler's &UDP server (host:port)", "PlotJuggler 的 &UDP 服务器（主机:端口）"};
constexpr CTextPair kStart{"&Start streaming", "开始发送(&S)"};
constexpr CTextPair kStopText{"&Stop streaming", "停止发送(&S)"};
constexpr CTextPair kStatus{"Stream status", "发送状态"};
constexpr CTextPair kOff{"Off: nothing is sent.", "已关闭：不发送任何数据。"};
constexpr CTextPair kOn{"Streaming to %1: %2 samples sent, %3 dropped.", "正在发送到 %1：已发送 %2 个采样，丢弃 %3 个。"};
constexpr CTextPair kHelp{"In PlotJuggler: Streaming, \"UDP server\", Start; the port as here, message protocol "
                          "JSON, timestamp field \"timestamp\". Every servo state read on the line is sent "
                          "(open the Curve page, poll on the Control page, or record a motion).",
                          "在 PlotJuggler 中：Streaming，选择 \"UDP server\"，Start；端口与此处相同，消息协议 "
                          "JSON，时间戳字段 \"timestamp\"。线路上读取的每个舵机状态都会发送"
                          "（打开曲线页、在控制页轮询，或录制动作）。"};

}  // namespace

// What runs while the stream is on: the monitor's thread is built last and ended first.
struct CPlotStreamWindow::Streaming {
    CUdpPlotStream stream;
    CPacketMonitor monitor;
    CPlotStreamObserver observer{stream};
    // Empty until the stream has started, so a refused address leaves no thread to end. Members
    // are destroyed in reverse order, so it must stay declared below the monitor and the observer
    // it uses.
    std::optional<CMonitorThread> thread;
    QString target;
};

CPlotStreamWindow::CPlotStreamWindow(CBusTaps& taps, QWidget* parent) : QWidget(parent, Qt::Window), m_taps(taps) {
    setWindowTitle(Text(kTitle));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_target = new QLineEdit(QString::fromLatin1(kDefaultTarget));
    auto* label = new QLabel(Text(kTargetLabel));
    label->setBuddy(m_target);
    // The & only marks the shortcut key that the buddy makes work; the accessible name goes
    // without it.
    m_target->setAccessibleName(label->text().remove('&'));
    form->addRow(label, m_target);
    layout->addLayout(form);
    auto* help = new QLabel(Text(kHelp));
    help->setWordWrap(true);
    layout->addWidget(help);
    m_toggle = new QPushButton(Text(kStart));
    layout->addWidget(m_toggle);
    QLabel* status = ToolWidgets::StatusLine(Text(kStatus));
    m_statusShown.emplace(status);
    m_statusShown->Show(Text(kOff));
    layout->addWidget(status);
    // The cast drops Start's bool, since both arms of the conditional must be void.
    connect(m_toggle, &QPushButton::clicked, this, [this] { IsOn() ? Stop() : (void)Start(); });
    connect(m_target, &QLineEdit::returnPressed, this, [this] {
        if (!IsOn()) Start();
    });
    connect(&m_counts, &QTimer::timeout, this, &CPlotStreamWindow::ShowCounts);
    ToolWidgets::CloseOnKey(this);
    resize(520, 200);
}

// Stop also updates widgets, which still exist here: members and child widgets are destroyed after
// this body.
CPlotStreamWindow::~CPlotStreamWindow() { Stop(); }

bool CPlotStreamWindow::Start() {
    if (IsOn()) return true;
    auto streaming = std::make_unique<Streaming>();
    std::string why;
    streaming->target = m_target->text().trimmed();
    // On failure the local object is simply dropped: nothing has been tapped, and the button and
    // the address box are unchanged.
    if (!streaming->stream.Start(streaming->target.toStdString(), &why)) {
        m_statusShown->Show(QString::fromStdString(why));
        return false;
    }
    streaming->thread.emplace(streaming->monitor, CMonitorThread::kDefaultPeriod, &streaming->observer);
    m_taps.Add(streaming->monitor.Tap());
    // Only the pointer moves; the monitor and observer stay at the addresses already handed out.
    m_streaming = std::move(streaming);
    m_toggle->setText(Text(kStopText));
    m_target->setEnabled(false);
    m_counts.start(500);
    // Needs m_streaming set, and replaces the old status at once instead of after the first 500
    // ms.
    ShowCounts();
    return true;
}

// Does nothing when already off, so the destructor can call it in either state.
void CPlotStreamWindow::Stop() {
    if (!m_streaming) return;
    m_counts.stop();
    // The tap belongs to the monitor, so it has to leave the shared taps before reset destroys it.
    m_taps.Remove(m_streaming->monitor.Tap());
    m_streaming.reset();  // the monitor's thread ends first, then the stream closes
    m_toggle->setText(Text(kStart));
    m_target->setEnabled(true);
    m_statusShown->Show(Text(kOff));
}

// The count lives in the stream, so it falls back to 0 after Stop and starts afresh with the next
// Start.
uint64_t CPlotStreamWindow::Sent() const { return m_streaming ? m_streaming->stream.Sent() : 0; }

void CPlotStreamWindow::ShowCounts() {
    if (!m_streaming) return;
    m_statusShown->Show(Text(kOn)
                            .arg(m_streaming->target)
                            .arg(m_streaming->stream.Sent())
                            .arg(m_streaming->stream.Dropped()));
}
