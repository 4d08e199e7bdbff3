// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

class QMenu;

// A caption-less window drawn from its picture, with rounded corners, dragged by a 45-pixel strip
// along its top; a right click on the strip opens its system menu (Move, About).
class CPictureWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDragStripHeight = 45;
    static constexpr int kAboutCommand = 0x10;
    static constexpr int kMoveCommand = 0xF010;

    explicit CPictureWindow(QWidget* parent = nullptr);
    ~CPictureWindow() override;

    // True where a press drags the window (screen coordinates).
    bool InDragStrip(const QPoint& globalPos) const;
    void SysCommand(int command);
    // The window's system menu: Move, and About when string 101 is not empty.
    QMenu* SystemMenu();

protected:
    // The picture drawn as the window's background, from the resource module's PNG.
    void LoadPicture(int id);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QImage> m_background;
    QMenu* m_systemMenu = nullptr;
};
