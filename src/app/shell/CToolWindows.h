// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <memory>

#include "CBusTaps.h"

class CCheckWindow;
class CHealthService;
class CHealthWindow;
class CIdAssignDialog;
class CMonitorWindow;
class CMotionWindow;
class CPlotStreamWindow;
class CRegisterWindow;
class CServoCmd;
class IPortOwner;
class IServoList;
class QAction;
class QMenu;
class QWidget;

// The main window's tool windows: the packet monitor (Ctrl+M), the servos' health (Ctrl+H), the
// servo check (Ctrl+K), the register table (Ctrl+T), the guided ID assignment (Ctrl+I), the motions by hand
// (Ctrl+J) and the live data to PlotJuggler (Ctrl+Shift+P). Their actions work on their keys
// anywhere in the window and are in the drag strip's menu and the tools button's; the register
// table and the ID assignment are in the servo list's menu too. Each window is built when first
// opened and deletes itself when closed. The health is watched from the start, on the port's tap.
//
// UI thread. Deleted before the port: each window taps, listens to or asks on it.
class CToolWindows {
public:
    // window: the main window (the windows' parent, the keys' scope); list: the servo list's
    // widget, whose context menu takes the actions; menu: the drag strip's menu.
    CToolWindows(CServoCmd& cmd, IServoList& servos, IPortOwner& port, QWidget* window, QWidget* list, QMenu* menu);
    // Deletes the open windows: what they run stops, their packets are dropped.
    ~CToolWindows();
    CToolWindows(const CToolWindows&) = delete;
    CToolWindows& operator=(const CToolWindows&) = delete;

    // Each opens its window (built when it is not open) and brings it to the front.
    CMonitorWindow* OpenMonitor();
    CHealthWindow* OpenHealth();
    CCheckWindow* OpenCheck();
    CRegisterWindow* OpenRegisters();
    CIdAssignDialog* OpenIdAssign();
    CMotionWindow* OpenMotions();
    CPlotStreamWindow* OpenPlotStream();

    // Open each tool window, with their keys.
    QList<QAction*> Actions() const;

    // The list's selection changed: the register table follows it.
    void SelectionChanged();
    // The servos' health, watched from the start: its alerts for the window to say.
    CHealthService& Health() const { return *m_health; }
    // A search or an upload holds the line (false): the register table sends nothing and the ID
    // assignment cannot be opened until it is free again.
    void SetLineFree(bool free);

private:
    CServoCmd& m_cmd;
    IServoList& m_servos;
    IPortOwner& m_port;
    QWidget* m_window;
    QAction* m_monitorAction = nullptr;
    QAction* m_healthAction = nullptr;
    QAction* m_checkAction = nullptr;
    QAction* m_registersAction = nullptr;
    QAction* m_assignIds = nullptr;
    QAction* m_motionsAction = nullptr;
    QAction* m_plotAction = nullptr;
    bool m_lineFree = true;
    // The port's tap: the health from the start, a packet monitor window while it is open.
    std::shared_ptr<CBusTaps> m_taps = std::make_shared<CBusTaps>();
    CHealthService* m_health = nullptr;
    QPointer<CMonitorWindow> m_monitor;
    QPointer<CHealthWindow> m_healthWindow;
    QPointer<CCheckWindow> m_check;
    QPointer<CRegisterWindow> m_registers;
    QPointer<CIdAssignDialog> m_idAssign;
    QPointer<CMotionWindow> m_motions;
    QPointer<CPlotStreamWindow> m_plotStream;
};
