// SPDX-License-Identifier: GPL-3.0-or-later
#include "CForm.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtGlobal>

#include "CAccessibleToggle.h"
#include "CResourceModule.h"
#include "TextPairs.h"

// Builds a form from a numbered template and offers checks for the forms based on it. The
// constructor places the loaded template at its origin and takes over its size and title; a null
// template skips those steps.
CForm::CForm(int templateNumber, QWidget* parent) : QWidget(parent), m_template(templateNumber) {
    CAccessibleToggle::Install();  // before the template's buttons exist
    if (QWidget* form = CResourceModule::Current().LoadTemplate(templateNumber, this)) {
        form->move(0, 0);
        resize(form->size());
        setAccessibleName(form->windowTitle());
    }
    // The hidden default button keeps Enter from doing anything.
    if (auto* ok = Ctl<QPushButton>(1)) ok->hide();
}

// Q_ASSERT_X does nothing where assertions are compiled out, so there the log line is the only
// sign and the caller carries on.
void CForm::MissingControl(int id, const char* kind) const {
    qCritical("Template %d has no %s c%d", m_template, kind, id);
    Q_ASSERT_X(false, "CForm::Control", "the template lacks a control the form needs");
}

bool CForm::PeriodTicks(int periodMs, QWidget* periodBox) const {
    if (periodMs >= 1) return true;
    QMessageBox::warning(window(), window()->windowTitle(), TextPairs::Text(TextPairs::kPeriodTooShort));
    periodBox->setFocus();
    return false;
}
