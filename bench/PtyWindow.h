// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "CPortMap.h"
#include "CPseudoTerminal.h"
#include "CVornakDlg.h"

// The main window with COM 1 mapped to a pseudo-terminal and opened, so that a benchmark writes
// replies onto the wire itself and times them to the screen.
class PtyWindow {
public:
    PtyWindow() : m_map(m_dir, "/nonexistent", [](const std::string&) { return false; }) {
        m_map.Register(1, m_pty.SlavePath());
        dlg.Command().SetPortMap(m_map);
        dlg.show();
        QMetaObject::invokeMethod(dlg.Ctl<QPushButton>(1010), "click");
    }
    ~PtyWindow() { std::filesystem::remove_all(m_dir); }
    void Write(const std::vector<uint8_t>& bytes) {
        (void)!::write(m_pty.MasterFd(), bytes.data(), bytes.size());
    }

private:
    CPseudoTerminal m_pty;
    std::string m_dir =
        std::filesystem::temp_directory_path() / ("vornak-bench-pty-" + std::to_string(getpid()));
    CPortMap m_map;

public:
    CVornakDlg dlg;  // last: it closes the port before the pseudo-terminal goes
};

// When a widget it watches was last painted.
class PaintClock : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = std::chrono::steady_clock::now();
        return false;
    }
    std::chrono::steady_clock::time_point painted;
};
