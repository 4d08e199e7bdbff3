// SPDX-License-Identifier: GPL-3.0-or-later
// How long a reply waits for the UI thread: from the moment the reader read its last byte (the
// port's tap) to the moment the window's handler for it has run, while the UI thread is busy.
//  1. the Curve page drawing all four curves of servo 1 of a vornak-sim process at 20 ms, the
//     plot full (4 x 589 samples) before the timing starts, so every repaint draws all of them;
//  2. the Control page polling servo 1 (every 100 ms).
//   reply_latency_bench [seconds of each, 20]
// Target: 99th percentile within 2 ms.

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "BenchTime.h"
#include "CDPanel.h"
#include "CPanel.h"
#include "CReplyAssembler.h"
#include "CVornakDlg.h"
#include "IBusTap.h"
#include "IServoReceiver.h"
#include "ServoPacket.h"
#include "SimProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using BenchTime::Run;

// Reader thread: the read time of every byte, in the order the bytes are handed on.
class ReadClock : public IBusTap {
public:
    void OnBusBytes(Direction direction, const uint8_t*, size_t length, Clock::time_point when, uint32_t) override {
        if (direction != Direction::kRead) return;
        std::lock_guard lock(m_mutex);
        m_times.insert(m_times.end(), length, when);
    }
    Clock::time_point Pop() {
        std::lock_guard lock(m_mutex);
        if (m_times.empty()) return Clock::now();
        const Clock::time_point when = m_times.front();
        m_times.pop_front();
        return when;
    }

private:
    std::mutex m_mutex;
    std::deque<Clock::time_point> m_times;
};

// UI thread: hands each byte to the window's receiver, then notes when a reply's last byte is
// through, that is, when the window's handler for it has run.
class TimedReceiver : public IServoReceiver {
public:
    TimedReceiver(IServoReceiver* window, ReadClock& clock) : m_window(window), m_clock(clock) {
        for (uint8_t len = 2; len <= CReplyAssembler::kMaxLen; ++len)
            m_assembler.SetHandler(len, [this](const CReplyAssembler::Body&) {
                if (m_timing) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - m_read).count());
            });
    }
    void OnServoByte(uint8_t byte) override {
        m_read = m_clock.Pop();
        m_window->OnServoByte(byte);
        m_assembler.OnByte(byte);
    }
    void StartTiming() { m_timing = true; }
    std::vector<double> ms;

private:
    IServoReceiver* m_window;
    ReadClock& m_clock;
    CReplyAssembler m_assembler;
    Clock::time_point m_read;
    bool m_timing = false;
};

void Print(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%s: no replies\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s: %zu replies, median %.3f ms, 99th %.3f ms, max %.3f ms\n", what, ms.size(), ms[ms.size() / 2],
                ms[ms.size() * 99 / 100], ms.back());
    std::fflush(stdout);
}

// The window on servo 1 of a fresh vornak-sim, the page shown and its receiver timed.
struct Session {
    SimProcess sim{"vornak-bench-latency", {}};
    std::shared_ptr<ReadClock> clock = std::make_shared<ReadClock>();
    CVornakDlg dlg;
    std::unique_ptr<TimedReceiver> receiver;

    // The timed receiver is in place before the port opens, so it sees every byte read.
    explicit Session(int page) {
        dlg.show();
        dlg.SwitchPage(page);
        receiver = std::make_unique<TimedReceiver>(dlg.Command().Receiver(), *clock);
        dlg.Command().SetReceiver(receiver.get());
        dlg.Command().SetTap(clock);
        QMetaObject::invokeMethod(dlg.Ctl<QPushButton>(1010), "click");
        Run(500);
        if (!dlg.Command().IsOpen())
            std::fprintf(stderr, "port did not open: %s\n", dlg.Command().LastError().c_str());
    }
    ~Session() {
        dlg.Command().SetReceiver(nullptr);
        dlg.Command().SetTap(nullptr);
    }
};

std::vector<double> WhileDrawing(int seconds) {
    Session session(CVornakDlg::kCurve);
    auto* page = static_cast<CDPanel*>(session.dlg.PageWidget(CVornakDlg::kCurve));
    for (int id : {1056, 1057, 1058, 1059}) QMetaObject::invokeMethod(page->Ctl<QCheckBox>(id), "click");
    QMetaObject::invokeMethod(page->Ctl<QPushButton>(1012), "click");  // Draw, 20 ms
    int move = 0;
    QTimer mover;  // the servo moves between 200 and 800, so every curve changes
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const int goal = ++move % 2 ? 800 : 200;
        session.dlg.Command().SendPacket(1, ServoPacket::kWrite, {30, uint8_t(goal), uint8_t(goal >> 8), 0, 2});
    });
    mover.start(1500);
    const CCurveSeries& series = page->Plot()->Series();
    const auto fillLimit = Clock::now() + std::chrono::seconds(30);
    while (series.Size() < static_cast<size_t>(series.Capacity()) && Clock::now() < fillLimit) Run(100);
    std::printf("plot holds %zu samples per curve\n", series.Size());
    session.receiver->StartTiming();
    Run(seconds * 1000);
    return session.receiver->ms;
}

std::vector<double> WhilePolling(int seconds) {
    Session session(CVornakDlg::kControl);
    session.receiver->StartTiming();
    Run(seconds * 1000);
    return session.receiver->ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    Print("read to handler, Curve page drawing 4 x 589 at 20 ms", WhileDrawing(seconds));
    Print("read to handler, Control page polling", WhilePolling(seconds));
    return 0;
}
