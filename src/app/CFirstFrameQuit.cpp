/*
 * Waits for one window's first paint event, prints the milliseconds on the timer it was given and
 * then closes that window. The filter only observes: events go on to the base class, and m_painted
 * lets later paints pass without a second report.
 */
#include "CFirstFrameQuit.h"

#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>

CFirstFrameQuit::CFirstFrameQuit(QWidget* window, QElapsedTimer started)
    : QObject(window), m_window(window), m_started(started) {
    window->installEventFilter(this);
}

bool CFirstFrameQuit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Queued: the paint runs to its end first; the window then closes as by its exit button.
        QMetaObject::invokeMethod(
            m_window,
            [this] {
                std::printf("vornak: first frame painted after %lld ms\n",
                            static_cast<long long>(m_started.elapsed()));
                std::fflush(stdout);
                // A dialog is accepted, so its exec() returns the accepted result.
                if (auto* dialog = qobject_cast<QDialog*>(m_window))
                    dialog->accept();
                else
                    m_window->close();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
