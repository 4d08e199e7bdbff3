// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture button: draws one icon while the mouse is over it or it is pressed and another one
// otherwise, transparently over its parent's picture and without border.
class CButtonST : public QAbstractButton {
    Q_OBJECT
public:
    explicit CButtonST(QWidget* parent = nullptr);
    // Icons by resource number in the current module.
    void SetIcon(int hoverIcon, int normalIcon);
    void SetIcon(const QPixmap& hover, const QPixmap& normal);
    bool ShowsHover() const { return underMouse() || isDown(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QPixmap m_hover;
    QPixmap m_normal;
};
