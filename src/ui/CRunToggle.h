// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "TextPairs.h"

class QAbstractButton;
class QWidget;

// A run/stop button (Draw, Start, Swing, Run): like every toggle button of the program it keeps
// its state only in its text, tested against both texts of each pair. A press while it shows the
// run text calls start — which reads the fields, snapshots what the ticks need and starts the
// timer, or returns false and changes nothing — then shows the stop text and disables the
// controls that must not change while it runs; a press on the stop text, or StopIfRunning() (the
// page is hidden or destroyed), calls stop and does the reverse.
class CRunToggle : public QObject {
public:
    struct Actions {
        std::function<bool()> start;
        std::function<void()> stop;
    };

    // Connects to the button's clicks. button and locked are the form's own controls.
    CRunToggle(QAbstractButton* button, CTextPair runText, CTextPair stopText,
               std::vector<QWidget*> locked, Actions actions, QObject* parent = nullptr);

    void Press();
    void StopIfRunning();
    bool Running() const;

private:
    void SetRunning(bool running);

    QAbstractButton* m_button;
    CTextPair m_runText;
    CTextPair m_stopText;
    std::vector<QWidget*> m_locked;
    Actions m_actions;
    QString m_name;  // the button's accessible name from its template, what it starts
};
