// SPDX-License-Identifier: GPL-3.0-or-later
#include "CButtonST.h"

#include <QPainter>

#include "CResourceModule.h"

// Paints a borderless icon button from two pixmaps, choosing between them at each repaint by the
// mouse and press state. SetIcon and the enter and leave handlers only request a repaint, so the
// class stores no hover flag of its own.
CButtonST::CButtonST(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CButtonST::SetIcon(int hoverIcon, int normalIcon) {
    const auto& module = CResourceModule::Current();
    SetIcon(module.LoadIcon(hoverIcon), module.LoadIcon(normalIcon));
}

void CButtonST::SetIcon(const QPixmap& hover, const QPixmap& normal) {
    m_hover = hover;
    m_normal = normal;
    update();
}

QSize CButtonST::sizeHint() const { return m_normal.isNull() ? QSize(32, 32) : m_normal.size(); }

void CButtonST::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& icon = ShowsHover() ? m_hover : m_normal;
    if (!icon.isNull()) {
        // Centres the icon: 32 pixels in a width of 40 start at x = 4.
        QPoint at((width() - icon.width()) / 2, (height() - icon.height()) / 2);
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        painter.drawPixmap(at, icon);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight(), 1, Qt::DotLine));
        // A one-pixel outline drawn on the full rect would put its right and bottom edges outside
        // the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CButtonST::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void CButtonST::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}
