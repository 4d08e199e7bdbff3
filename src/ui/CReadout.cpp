// SPDX-License-Identifier: GPL-3.0-or-later
#include "CReadout.h"

#include <QLabel>
#include <QtGlobal>

CReadout::CReadout(QLabel* text) : m_label(text), m_painted(false) {
    Q_ASSERT_X(!text->accessibleName().isEmpty(), "CReadout", "a value text needs its caption");
    m_label->setAccessibleDescription(m_label->text());
}

CReadout::CReadout(QWidget* form, const QRect& area, const QString& caption)
    : m_label(new QLabel(form)), m_painted(true) {
    // The form is the label's Qt parent and deletes it.
    m_label->setGeometry(area);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAccessibleName(caption);
}

void CReadout::Show(const QString& value) {
    if (!m_painted) m_label->setText(value);
    m_label->setAccessibleDescription(value);
}

void CReadout::Place(const QRect& area) { m_label->setGeometry(area); }

QString CReadout::Value() const { return m_label->accessibleDescription(); }
