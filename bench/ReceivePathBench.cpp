// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path end to end: a pseudo-terminal flood -> reader thread -> synchronous hand-over
// -> the receiver on the UI thread, one byte at a time. Prints bytes per second; checks that every
// byte arrived in order. A saturated 1 Mbaud bus carries 100,000 bytes/s.
//   receive_path_bench [monitor|hidden|tap]
// monitor: the packet monitor's window is open and taps every byte; hidden: the same window not
// shown (its timer drains the ring and fills the table, nothing is painted); tap: only the tap's
// ring, which nobody drains (its own cost on the reader thread; once full it drops).
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "CPortMap.h"
#include "CPseudoTerminal.h"
#include "CReceiveBridge.h"
#include "CMonitorModel.h"
#include "CBusTaps.h"
#include "CMonitorWindow.h"
#include "CPacketMonitor.h"
#include "CServoCmd.h"

namespace {

class CheckingReceiver : public IServoReceiver {
public:
    void OnServoByte(uint8_t byte) override {
        if (byte != static_cast<uint8_t>(received)) ++outOfOrder;
        ++received;
    }
    size_t received = 0;
    size_t outOfOrder = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const size_t total = 4u << 20;

    CPseudoTerminal pty;
    std::string dir = std::filesystem::temp_directory_path() / "vornak-bench-receive";
    CPortMap map(dir, "/nonexistent", [](const std::string&) { return false; });
    map.Register(1, pty.SlavePath());

    CServoCmd cmd;
    CReceiveBridge bridge(cmd);
    CheckingReceiver receiver;
    cmd.SetPortMap(map);
    cmd.SetBaudRate(1000000);
    cmd.SetReceiver(&receiver);
    const std::string mode = argc > 1 ? argv[1] : "";
    auto taps = std::make_shared<CBusTaps>();
    std::unique_ptr<CMonitorWindow> monitor;
    CPacketMonitor tapOnly;
    if (mode == "monitor" || mode == "hidden") {
        cmd.SetTap(taps);
        monitor = std::make_unique<CMonitorWindow>(*taps, cmd);
        if (mode == "monitor") monitor->show();
    } else if (mode == "tap") {
        cmd.SetTap(tapOnly.Tap());
    }
    if (!cmd.Open(1)) {
        std::fprintf(stderr, "open failed: %s\n", cmd.LastError().c_str());
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    std::thread flood([&] {
        std::vector<uint8_t> bytes(total);
        for (size_t i = 0; i < total; ++i) bytes[i] = static_cast<uint8_t>(i);
        size_t written = 0;
        while (written < total) {
            ssize_t n = ::write(pty.MasterFd(), bytes.data() + written, total - written);
            if (n > 0) written += static_cast<size_t>(n);
            else std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (receiver.received >= total) app.quit();
    });
    poll.start(1);
    app.exec();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    flood.join();
    cmd.Close();
    std::filesystem::remove_all(dir);

    const std::string label = mode.empty() ? "" : " (" + mode + ")";
    std::printf("receive path%s: %zu bytes in %.3f s = %.0f bytes/s, %zu out of order\n", label.c_str(),
                receiver.received, seconds, receiver.received / seconds, receiver.outOfOrder);
    if (monitor) std::printf("monitor: %zu rows, %llu bytes lost by the tap\n", monitor->Model().Held(),
                             static_cast<unsigned long long>(monitor->LostBytes()));
    return receiver.outOfOrder == 0 && receiver.received == total ? 0 : 1;
}
