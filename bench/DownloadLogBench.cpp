// SPDX-License-Identifier: GPL-3.0-or-later
// A device that keeps talking to the Download page: 100 kB/s of text (GBK, with Chinese, lines
// of 60 bytes) written to a pseudo-terminal that the main window has open, for 60 s. Prints the
// UI thread's longest stall (a 5 ms timer's largest gap beyond its period), the text shown and
// the resident memory every 10 s.
//   download_log_bench [seconds, 60] [bytes per second, 100000]
// Targets: no stall over 50 ms; memory flat once the log is full (256 KiB).

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "BenchTime.h"
#include "CDDload.h"
#include "PtyWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// The talking device: writes a line every time its share of the rate is due.
class Talker {
public:
    Talker(PtyWindow& window, int bytesPerSecond) : m_thread([this, &window, bytesPerSecond] {
        const std::string line = "boot loader says 引导程序 0123456789 abcdefghij ok\n";
        const auto start = Clock::now();
        uint64_t written = 0;
        while (!m_stop.load()) {
            const auto due = start + std::chrono::microseconds(written * 1000000 / bytesPerSecond);
            std::this_thread::sleep_until(due);
            window.Write(std::vector<uint8_t>(line.begin(), line.end()));
            written += line.size();
        }
        m_written.store(written);
    }) {}
    ~Talker() { Stop(); }
    uint64_t Stop() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
        return m_written.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_written{0};
    std::thread m_thread;
};

}  // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rate = argc > 2 ? std::atoi(argv[2]) : 100000;

    PtyWindow window;
    window.dlg.SwitchPage(CVornakDlg::kDownload);
    auto* page = static_cast<CDDload*>(window.dlg.PageWidget(CVornakDlg::kDownload));
    BenchTime::Run(300);

    constexpr int kTickMs = 5;
    QElapsedTimer sinceTick;
    qint64 worstGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sinceTick.isValid()) worstGap = std::max(worstGap, sinceTick.elapsed() - kTickMs);
        sinceTick.restart();
    });
    ticker.start(kTickMs);

    Talker talker(window, rate);
    const double cpu0 = BenchTime::CpuSeconds();
    for (int at = 10; at <= seconds; at += 10) {
        BenchTime::Run(10000);
        std::printf("after %d s: %ld KiB resident, log %zu bytes, longest stall %lld ms\n", at, BenchTime::ResidentKiB(),
                    page->LogText().size(), static_cast<long long>(worstGap));
        std::fflush(stdout);
    }
    const uint64_t written = talker.Stop();
    BenchTime::Run(200);
    std::printf("%llu bytes written in %d s (%.0f B/s); %.1f %% of one core; the log ends \"%s\"\n",
                static_cast<unsigned long long>(written), seconds, double(written) / seconds,
                100 * (BenchTime::CpuSeconds() - cpu0) / seconds, qPrintable(page->ShownLog().right(20).trimmed()));
    return 0;
}
