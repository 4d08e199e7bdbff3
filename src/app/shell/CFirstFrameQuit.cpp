// SPDX-License-Identifier: GPL-3.0-or-later
#include "CFirstFrameQuit.h"

#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>

#include "CResourceModule.h"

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
                const QString& pack = CResourceModule::Current().PackPath();
                const QString resources = pack.isEmpty()
                                              ? QStringLiteral("no English pack (own resources)")
                                              : QStringLiteral("English pack ") + pack;
                std::printf("vornak: first frame painted after %lld ms; %s\n",
                            static_cast<long long>(m_started.elapsed()), qPrintable(resources));
                std::fflush(stdout);
                if (auto* dialog = qobject_cast<QDialog*>(m_window))
                    dialog->accept();
                else
                    m_window->close();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
