// SPDX-License-Identifier: GPL-3.0-or-later
#include "CRunToggle.h"

#include <QAbstractButton>
#include <algorithm>

CRunToggle::CRunToggle(QAbstractButton* button, CTextPair runText, CTextPair stopText,
                       std::vector<QWidget*> locked, Actions actions, QObject* parent)
    : QObject(parent),
      m_button(button),
      m_runText(runText),
      m_stopText(stopText),
      m_locked(std::move(locked)),
      m_actions(std::move(actions)),
      m_name(button->accessibleName()) {
    connect(m_button, &QAbstractButton::clicked, this, &CRunToggle::Press);
}

bool CRunToggle::Running() const { return TextPairs::Matches(m_button->text(), m_stopText); }

void CRunToggle::Press() {
    if (Running()) {
        StopIfRunning();
        return;
    }
    if (m_actions.start && !m_actions.start()) return;
    SetRunning(true);
}

void CRunToggle::StopIfRunning() {
    if (!Running()) return;
    if (m_actions.stop) m_actions.stop();
    SetRunning(false);
}

// A control that holds the focus as it is locked — a bad box the start reported puts it there —
// hands it to the button, which now stops the run; Qt would pass it on along the tab order, to a
// control that depends on the template.
void CRunToggle::SetRunning(bool running) {
    m_button->setText(TextPairs::Text(running ? m_stopText : m_runText));
    // A screen reader hears what a press does now: "Stop — Swing all servos" while it runs.
    if (!m_name.isEmpty())
        m_button->setAccessibleName(running ? m_button->text() + QStringLiteral(" — ") + m_name : m_name);
    QWidget* focused = m_button->window()->focusWidget();
    if (running && focused &&
        std::any_of(m_locked.begin(), m_locked.end(),
                    [focused](QWidget* w) { return w && (w == focused || w->isAncestorOf(focused)); }))
        m_button->setFocus();
    for (QWidget* widget : m_locked)
        if (widget) widget->setEnabled(!running);
}
