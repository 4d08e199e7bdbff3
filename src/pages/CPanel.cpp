/*
 * Gives the plot a boxed frame and a black background, filled through its palette.
 */
#include "CPanel.h"

CPanel::CPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAccessibleName(QStringLiteral("Curve plot"));
}
