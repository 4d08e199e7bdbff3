// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

class QLabel;

// A lamp: an icon text that shows its "on" or its "off" icon. Its caption is the accessible name
// (from the template); its state, "on" or "off", the accessible description.
class CLamp {
public:
    // Starts out off.
    CLamp(QLabel* icon, const QPixmap& on, const QPixmap& off);

    // Lights the lamp or puts it out; only a change repaints it.
    void Light(bool on);
    bool Lit() const { return m_lit; }

private:
    void Show();

    QLabel* m_icon;
    QPixmap m_on;
    QPixmap m_off;
    bool m_lit = false;
};
