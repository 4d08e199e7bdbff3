// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Ends the program once the watched window has painted its first frame (a start-up check for
// machines without a user: `vornak --quit-after-first-frame`). Prints the time from the
// program's start to that frame and the English pack in use (or none) on standard output.
class CFirstFrameQuit : public QObject {
public:
    // started: running since the program's start.
    CFirstFrameQuit(QWidget* window, QElapsedTimer started);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QElapsedTimer m_started;
    bool m_painted = false;
};
