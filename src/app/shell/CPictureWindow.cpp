// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPictureWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include "CAboutDlg.h"
#include "CResourceModule.h"
#include "TextPairs.h"

namespace {

constexpr int kAboutString = 101;
constexpr int kCornerEllipse = 15;
constexpr CTextPair kSystemMenu{"System menu", "系统菜单"};
constexpr CTextPair kMove{"Move", "移动"};

}  // namespace

CPictureWindow::CPictureWindow(QWidget* parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint) {}

CPictureWindow::~CPictureWindow() = default;

void CPictureWindow::LoadPicture(int id) { CResourceModule::Current().LoadPng(id, m_background); }

bool CPictureWindow::InDragStrip(const QPoint& globalPos) const {
    return QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), kDragStripHeight)).contains(globalPos);
}

void CPictureWindow::SysCommand(int command) {
    if ((command & ~0xF) == kAboutCommand) {
        CAboutDlg about(this);
        about.exec();
    } else if (command == kMoveCommand) {
        QRect frame = frameGeometry();
        QCursor::setPos(frame.left() + frame.width() / 2, frame.top() + 20);
    }
}

QMenu* CPictureWindow::SystemMenu() {
    if (m_systemMenu) return m_systemMenu;
    m_systemMenu = new QMenu(this);
    m_systemMenu->setAccessibleName(TextPairs::Text(kSystemMenu));
    m_systemMenu->addAction(TextPairs::Text(kMove), this, [this] { SysCommand(kMoveCommand); });
    QString about = CResourceModule::Current().LoadString(kAboutString);
    if (!about.isEmpty()) {
        m_systemMenu->addSeparator();
        m_systemMenu->addAction(about, this, [this] { SysCommand(kAboutCommand); });
    }
    return m_systemMenu;
}

void CPictureWindow::mousePressEvent(QMouseEvent* event) {
    QPoint global = event->globalPosition().toPoint();
    if (InDragStrip(global)) {
        if (event->button() == Qt::LeftButton && windowHandle()) {
            windowHandle()->startSystemMove();
            return;
        }
        if (event->button() == Qt::RightButton) {
            SystemMenu()->popup(global);
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void CPictureWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;  // no masks there
    QPainterPath outline;
    const qreal radius = kCornerEllipse / 2.0;
    outline.addRoundedRect(QRectF(rect().adjusted(2, 2, -2, -2)), radius, radius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void CPictureWindow::paintEvent(QPaintEvent*) {
    if (!m_background) return;
    QPainter painter(this);
    if (m_background->size() == size()) {
        painter.drawImage(QPoint(0, 0), *m_background);  // the usual case: a plain copy
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), *m_background);
}
