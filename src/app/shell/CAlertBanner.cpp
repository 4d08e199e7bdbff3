// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAlertBanner.h"

#include <QAccessible>

#include "TextPairs.h"

namespace {
constexpr CTextPair kAlert{"Alert", "警告"};
}

CAlertBanner::CAlertBanner(const QRect& area, std::function<void()> pressed, QWidget* parent) : QPushButton(parent) {
    setGeometry(area);
    setAccessibleName(TextPairs::Text(kAlert));
    setStyleSheet(QStringLiteral("QPushButton { background: #fff3c4; color: #5c4300; border: 1px solid #e0b400;"
                                 " border-radius: 3px; padding: 0 6px; text-align: left; }"));
    hide();
    connect(this, &QPushButton::clicked, this, [this, pressed = std::move(pressed)] {
        m_said.clear();
        hide();
        if (pressed) pressed();
    });
}

void CAlertBanner::Say(const QString& text) {
    m_said << text;
    setText(QStringLiteral("⚠ ") + text);
    setToolTip(m_said.join(QLatin1Char('\n')));
    setAccessibleDescription(text);
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
