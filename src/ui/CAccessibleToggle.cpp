// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAccessibleToggle.h"

#include <QCheckBox>
#include <QRadioButton>

#include "CForm.h"

namespace {

// Supplies Qt's accessibility layer with its own interface for check boxes and radio buttons that
// sit inside a CForm. Install registers Factory, which Qt calls when it needs an interface for an
// object; a null result leaves that object to Qt's other factories. The interface keeps no copy of
// the button's state: it asks the live button at each query, and it turns toggle and press actions
// into click().
bool InForm(const QObject* object) {
    for (const QObject* up = object->parent(); up; up = up->parent())
        if (qobject_cast<const CForm*>(up)) return true;
    return false;
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("QCheckBox") && className != QLatin1String("QRadioButton")) return nullptr;
    if (!InForm(object)) return nullptr;
    return new CAccessibleToggle(static_cast<QAbstractButton*>(object));
}

// "&Save" reads "Save"; "&&" is a literal ampersand.
QString WithoutMnemonic(QString text) {
    // The doubled ampersands are parked as character 1 while the single ones are removed, so "A &&
    // &B" becomes "A & B". Removing first would lose the literal ones.
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

}  // namespace

CAccessibleToggle::CAccessibleToggle(QAbstractButton* button)
    : QAccessibleWidget(button, qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton
                                                                      : QAccessible::CheckBox) {}

void CAccessibleToggle::Install() {
    // A function-local static is initialised once, so the call from each further CForm does not
    // register Factory again.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

QAbstractButton* CAccessibleToggle::Button() const { return static_cast<QAbstractButton*>(widget()); }

QAccessible::State CAccessibleToggle::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Button()->isChecked();
    auto* box = qobject_cast<QCheckBox*>(Button());
    // For a radio button the cast gives null, so it never reports the mixed state.
    state.checkStateMixed = box && box->checkState() == Qt::PartiallyChecked;
    state.pressed = Button()->isDown();
    return state;
}

QString CAccessibleToggle::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        QString name = widget()->accessibleName();
        if (name.isEmpty()) name = WithoutMnemonic(Button()->text());
        if (!name.isEmpty()) return name;
    }
    return QAccessibleWidget::text(t);
}

QStringList CAccessibleToggle::actionNames() const {
    QStringList names;
    if (widget()->isEnabled()) names << toggleAction();
    return names + QAccessibleWidget::actionNames();
}

void CAccessibleToggle::doAction(const QString& actionName) {
    if (actionName == toggleAction() || actionName == pressAction()) {
        // A disabled button ignores the action, and the return keeps the base class from handling
        // it instead.
        if (widget()->isEnabled()) Button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
