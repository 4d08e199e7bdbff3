// SPDX-License-Identifier: GPL-3.0-or-later
#include "CToolWindows.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "CCheckWindow.h"
#include "CHealthService.h"
#include "CHealthWindow.h"
#include "CIdAssignDialog.h"
#include "CMonitorWindow.h"
#include "CMotionWindow.h"
#include "CPlotStreamWindow.h"
#include "CRegisterWindow.h"
#include "CServoCmd.h"
#include "IServoList.h"
#include "TextPairs.h"

namespace {

// Creates the tool windows' actions and opens each window on demand. The windows delete themselves
// on close, which clears their QPointer, so the next opening builds a new one and an open one is
// only brought forward. Selection and line state are passed on to open windows; m_lineFree
// remembers the latter for windows built later. The health service and the packet windows share
// one tap, m_taps, set on the port in the constructor.
template <typename W>
W* Raise(W* shown) {
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

}  // namespace

CToolWindows::CToolWindows(CServoCmd& cmd, IServoList& servos, IPortOwner& port, QWidget* window, QWidget* list,
                           QMenu* menu)
    : m_cmd(cmd), m_servos(servos), m_port(port), m_window(window) {
    // Adding the action to the main window is what makes its key work there, without any menu
    // being open.
    m_monitorAction = window->addAction(TextPairs::Text(TextPairs::kPacketMonitor), QKeySequence(Qt::CTRL | Qt::Key_M),
                                        window, [this] { OpenMonitor(); });
    m_healthAction = window->addAction(TextPairs::Text(TextPairs::kServoHealth), QKeySequence(Qt::CTRL | Qt::Key_H),
                                       window, [this] { OpenHealth(); });
    m_checkAction = window->addAction(TextPairs::Text(TextPairs::kCheckServos), QKeySequence(Qt::CTRL | Qt::Key_K),
                                      window, [this] { OpenCheck(); });
    m_registersAction = window->addAction(TextPairs::Text(TextPairs::kRegisterTable), QKeySequence(Qt::CTRL | Qt::Key_T),
                                          window, [this] { OpenRegisters(); });
    m_assignIds = window->addAction(TextPairs::Text(TextPairs::kAssignIds), QKeySequence(Qt::CTRL | Qt::Key_I),
                                    window, [this] { OpenIdAssign(); });
    m_motionsAction = window->addAction(TextPairs::Text(TextPairs::kMotions), QKeySequence(Qt::CTRL | Qt::Key_J),
                                        window, [this] { OpenMotions(); });
    m_plotAction = window->addAction(TextPairs::Text(TextPairs::kPlotStream),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), window, [this] { OpenPlotStream(); });
    // The list shares these same action objects, so disabling one in SetLineFree disables it in
    // every menu that shows it.
    list->addAction(m_registersAction);
    list->addAction(m_assignIds);
    m_cmd.SetTap(m_taps);
    m_health = new CHealthService(*m_taps, window);
    // For an empty menu value(0) gives null, and inserting before null appends, so both cases
    // work.
    QAction* first = menu->actions().value(0);
    menu->insertActions(first, Actions());
    menu->insertSeparator(first);
}

// The order here is the order of the entries in the menus.
QList<QAction*> CToolWindows::Actions() const {
    return {m_monitorAction, m_healthAction, m_checkAction, m_registersAction, m_assignIds, m_motionsAction, m_plotAction};
}

// The windows are children of the main window and would otherwise be deleted with it, later than
// the objects they use. A closed window's pointer is null, and deleting null does nothing.
CToolWindows::~CToolWindows() {
    delete m_motions;
    delete m_plotStream;
    delete m_check;
    // The health window holds a reference to the service, so it goes first.
    delete m_healthWindow;
    delete m_health;
    m_cmd.SetTap(nullptr);
    delete m_monitor;
    delete m_registers;
    delete m_idAssign;
}

CMonitorWindow* CToolWindows::OpenMonitor() {
    if (!m_monitor) {
        m_monitor = new CMonitorWindow(*m_taps, m_cmd, m_window);
        m_monitor->setAttribute(Qt::WA_DeleteOnClose);
    }
    return Raise(m_monitor.data());
}

CHealthWindow* CToolWindows::OpenHealth() {
    if (!m_healthWindow) {
        m_healthWindow = new CHealthWindow(*m_health, m_window);
        m_healthWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    return Raise(m_healthWindow.data());
}

CCheckWindow* CToolWindows::OpenCheck() {
    if (!m_check) {
        m_check = new CCheckWindow(m_cmd, m_servos, m_port, m_window);
        m_check->setAttribute(Qt::WA_DeleteOnClose);
        // The window may be built while a search or an upload holds the line, so it is given the
        // current state at once.
        m_check->SetLineFree(m_lineFree);
    }
    return Raise(m_check.data());
}

CRegisterWindow* CToolWindows::OpenRegisters() {
    if (!m_registers) {
        m_registers = new CRegisterWindow(m_cmd, m_servos, m_port, m_window);
        m_registers->setAttribute(Qt::WA_DeleteOnClose);
        m_registers->SetLineFree(m_lineFree);
    }
    // Set on every opening, not just the first, so that a table already open shows the servo
    // selected now.
    m_registers->SetServo(m_servos.Selected());
    return Raise(m_registers.data());
}

CIdAssignDialog* CToolWindows::OpenIdAssign() {
    if (!m_idAssign) {
        m_idAssign = new CIdAssignDialog(m_cmd, m_servos, m_port, m_window);
        m_idAssign->setAttribute(Qt::WA_DeleteOnClose);
        // Modality has to be set before the window is shown. Using show instead of exec lets this
        // method return the dialog at once.
        m_idAssign->setModal(true);
    }
    m_idAssign->show();
    return m_idAssign;
}

CMotionWindow* CToolWindows::OpenMotions() {
    if (!m_motions) {
        m_motions = new CMotionWindow(m_cmd, m_servos, m_port, m_window);
        m_motions->setAttribute(Qt::WA_DeleteOnClose);
        m_motions->SetLineFree(m_lineFree);
    } else if (!m_motions->Busy()) {
        // A window already open is refreshed only when idle; one that is busy is just brought to
        // the front.
        m_motions->Refresh();
    }
    return Raise(m_motions.data());
}

CPlotStreamWindow* CToolWindows::OpenPlotStream() {
    if (!m_plotStream) {
        m_plotStream = new CPlotStreamWindow(*m_taps, m_window);
        m_plotStream->setAttribute(Qt::WA_DeleteOnClose);
    }
    return Raise(m_plotStream.data());
}

void CToolWindows::SelectionChanged() {
    // A closed table needs no update: OpenRegisters reads the selection when it is opened.
    if (m_registers) m_registers->SetServo(m_servos.Selected());
}

void CToolWindows::SetLineFree(bool free) {
    // Kept even when no window is open, for those built before the next change.
    m_lineFree = free;
    // Only these two actions are disabled. The register table and the motions can still be opened
    // while the line is held, and are told so through their own SetLineFree.
    m_assignIds->setEnabled(free);
    m_checkAction->setEnabled(free);
    if (m_check) m_check->SetLineFree(free);
    if (m_registers) m_registers->SetLineFree(free);
    if (m_motions) m_motions->SetLineFree(free);
}
