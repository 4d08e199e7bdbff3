// SPDX-License-Identifier: GPL-3.0-or-later
#include "CToolsButton.h"

#include <QMenu>

#include "TextPairs.h"

// Builds the button that opens the given actions as a menu, and places it left of another widget.
CToolsButton::CToolsButton(const QList<QAction*>& actions, QWidget* beside, QWidget* parent) : QToolButton(parent) {
    setText(TextPairs::Text(TextPairs::kTools));
    setAccessibleName(text());
    setToolTip(TextPairs::Text(TextPairs::kToolsTip));
    setAccessibleDescription(toolTip());
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);
    auto* menu = new QMenu(this);
    menu->addActions(actions);
    setMenu(menu);
    // Beside the window's own buttons, centred on them.
    const QRect next = beside->geometry();
    const QSize size = sizeHint();
    // With the neighbour's left edge at 500, its centre at y 20 and a 60 by 24 button, this gives
    // x 434 and y 8.
    move(next.left() - size.width() - 6, next.center().y() - size.height() / 2);
    resize(size);
}
