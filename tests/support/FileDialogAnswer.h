// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>

// Answers every file dialog that opens while it lives with the given path, as a user who types it
// into the name box and presses Save, so that code under test can run its modal file dialogs
// without a user.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const QString& path) : m_path(path) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Typed into the name box, as a user does (selectFile leaves a focused box alone).
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) return;
                name->setText(m_path);
                QMetaObject::invokeMethod(dialog, "accept");
                ++m_answered;
            }
        });
        m_timer.start();
    }
    int Answered() const { return m_answered; }

private:
    QString m_path;
    QTimer m_timer;
    int m_answered = 0;
};
