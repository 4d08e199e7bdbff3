// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QToolButton>

class QAction;

// The way to the tool windows and the quick scan that the main window shows: a button left of
// the minimise button that opens a menu of them, each entry with its key. Tab reaches it, Space
// opens the menu; a screen reader reads it as a button with a menu.
class CToolsButton : public QToolButton {
    Q_OBJECT
public:
    CToolsButton(const QList<QAction*>& actions, QWidget* beside, QWidget* parent);
};
