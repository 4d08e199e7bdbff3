// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CPortMap.h"
#include "CSimBus.h"
#include "CVornakDlg.h"

// The main window with its COM 3 mapped to a simulated bus of the given servos
// ("ID@BAUD[:key=value,...]" each), in a port directory of the test's own.
class SimShell {
public:
    static constexpr int kPort = 3;
#ifdef __SANITIZE_THREAD__
    static constexpr int kSettleMs = 1500;  // everything runs several times slower
#else
    static constexpr int kSettleMs = 300;
#endif

    explicit SimShell(const std::vector<std::string>& servos) {
        char pattern[] = "/tmp/vornak-simshell-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        m_map = CPortMap(m_dir + "/ports", m_dir + "/dev", [](const std::string&) { return false; });
        std::vector<SimServoConfig> configs;
        for (const auto& text : servos) {
            std::string error;
            configs.push_back(*SimServoConfig::Parse(text, &error));
        }
        bus = std::make_unique<CSimBus>(configs, 7);
        bus->Start();
        bus->RegisterCom(kPort, m_map);
        dlg = std::make_unique<CVornakDlg>();
        dlg->Command().SetPortMap(m_map);
        dlg->Ctl<QLineEdit>(1007)->setText(QString::number(kPort));
        dlg->show();
    }
    ~SimShell() {
        dlg.reset();
        bus->Stop();
        std::filesystem::remove_all(m_dir);
    }
    void Press(int id) { QTest::mouseClick(dlg->Ctl<QAbstractButton>(id), Qt::LeftButton); }
    // A single-node search at the rate box's rate, then back to the Control page, which polls the
    // first servo found.
    void SearchAndShowControlPage() {
        dlg->Ctl<QCheckBox>(1031)->setChecked(false);
        dlg->Ctl<QRadioButton>(1005)->setChecked(true);
        Press(1011);
        QVERIFY(RunUntil([&] {
            auto* progress = dlg->Ctl<QListWidget>(1021);
            return progress->count() > 0 && progress->item(progress->count() - 1)->text() == "Scan finished";
        }, 8000));
        Press(1011);
    }
    // Runs the event loop until done() holds or the time is up. Unlike QTest::qWait, which sleeps
    // between rounds, it answers the worker threads' synchronous calls at once.
    static bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        check.start(20);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!done()) loop.exec();
        return done();
    }
    static void Run(int ms) {
        RunUntil([] { return false; }, ms);
    }
    // The device goes away (an adapter pulled out: the pseudo-terminal's master closes) and comes
    // back as the same COM n on a new device.
    void PullOut() { bus->Stop(); }
    bool PlugBackIn() { return bus->Start() && bus->RegisterCom(kPort, m_map); }
    // What the program sent, as the bus decoded it.
    std::vector<std::string> Sent() const {
        std::vector<std::string> texts;
        for (const auto& entry : bus->Trace().Entries())
            if (!entry.fromServos) texts.push_back(entry.text);
        return texts;
    }

    std::unique_ptr<CSimBus> bus;
    std::unique_ptr<CVornakDlg> dlg;

private:
    std::string m_dir;
    CPortMap m_map;
};
