// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

class CIdAssignDialog;
class CMonitorWindow;
class CRegisterWindow;
class CServoCmd;
class IPortOwner;
class IServoList;
class QAction;
class QMenu;
class QWidget;

// The main window's tool windows: the packet monitor (Ctrl+M), the register table (Ctrl+T) and the
// guided ID assignment (Ctrl+I). Their actions work on their keys anywhere in the window and are
// in the drag strip's menu; the register table and the ID assignment are in the servo list's menu
// too. Each window is built when first opened and deletes itself when closed.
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
    CRegisterWindow* OpenRegisters();
    CIdAssignDialog* OpenIdAssign();

    // The list's selection changed: the register table follows it.
    void SelectionChanged();
    // A search or an upload holds the line (false): the register table sends nothing and the ID
    // assignment cannot be opened until it is free again.
    void SetLineFree(bool free);

private:
    CServoCmd& m_cmd;
    IServoList& m_servos;
    IPortOwner& m_port;
    QWidget* m_window;
    QAction* m_assignIds = nullptr;
    bool m_lineFree = true;
    QPointer<CMonitorWindow> m_monitor;
    QPointer<CRegisterWindow> m_registers;
    QPointer<CIdAssignDialog> m_idAssign;
};
