// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLamp.h"

#include <QLabel>

#include "TextPairs.h"

namespace {
// Shows a lamp's state as picture and accessible description, both taken from m_lit. The
// constructor calls Show directly, since Light(false) on a new lamp returns early.
constexpr CTextPair kOn{"on", "亮"};
constexpr CTextPair kOff{"off", "灭"};
}  // namespace

CLamp::CLamp(QLabel* icon, const QPixmap& on, const QPixmap& off) : m_icon(icon), m_on(on), m_off(off) { Show(); }

void CLamp::Light(bool on) {
    if (on == m_lit) return;
    m_lit = on;
    Show();
}

void CLamp::Show() {
    m_icon->setPixmap(m_lit ? m_on : m_off);
    m_icon->setAccessibleDescription(TextPairs::Text(m_lit ? kOn : kOff));
}
