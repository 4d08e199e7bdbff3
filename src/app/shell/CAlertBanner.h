// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>
#include <QStringList>
#include <functional>

// The main window's alerts (a servo's alarm bit or a limit passed, an adapter's slow latency
// timer): a strip in the title bar that shows the newest, its tool tip every alert said since it
// was last pressed. Each alert is announced to a screen reader (an alert event, name "Alert" and
// the text as its description); nothing takes the focus from what the user is doing. Pressing it
// (mouse, or Tab and Space) hides it and runs the action given: the health table opens.
class CAlertBanner : public QPushButton {
    Q_OBJECT
public:
    CAlertBanner(const QRect& area, std::function<void()> pressed, QWidget* parent);

    void Say(const QString& text);
    // Every alert said since the banner was last pressed.
    const QStringList& Said() const { return m_said; }

private:
    QStringList m_said;
};
