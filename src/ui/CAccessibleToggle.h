// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// What a screen reader (or an automation tool) sees of a form's check box or radio button: the
// usual check box or radio button, whose toggle and press actions click it. A form acts on clicks,
// which only the user makes; a state the program sets (a refresh, a reply shown) sends nothing.
// Qt's own toggle action would change the tick without a click, so the command would not go out.
class CAccessibleToggle : public QAccessibleWidget {
public:
    explicit CAccessibleToggle(QAbstractButton* button);
    // Gives every check box and radio button inside a CForm this face; once per program, before
    // the first form's controls are created.
    static void Install();

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QAbstractButton* Button() const;
};
