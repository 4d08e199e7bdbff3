// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include "CBoxTable.h"

// A window built from its dialog template, loaded by number from the current resource module: a
// page of the main window (CPage) or a tool panel. A form finds the controls it works with once,
// at construction, by their template identifiers (Control<T>(1035) is the control named "c1035"),
// and lists its boxes once, in its fixed order, in a table (Boxes()) that ReadBoxes and
// RefreshBoxes copy in either direction. The template's hidden default button (1) stays hidden,
// so Enter does nothing. A form acts on clicks of its check boxes and radio buttons, never on
// their state changes, so that what the program sets sends nothing; a screen reader's toggle is
// a click too (CAccessibleToggle). Values shown to the user go through CReadout and CLamp, which
// keep them readable by a screen reader.
class CForm : public QWidget {
    Q_OBJECT
public:
    CForm(int templateNumber, QWidget* parent);

    // The control named c<id>, or null: a look-up for those outside the form (tests, tools).
    template <typename T>
    T* Ctl(int id) const {
        return findChild<T*>(QStringLiteral("c%1").arg(id));
    }
    // A control the form needs (its own, or a part's that works on it). A template without it is
    // a fault of the program: it stops a debug build at once and is logged as critical in others.
    template <typename T>
    T* Control(int id) const {
        T* control = Ctl<T>(id);
        if (!control) MissingControl(id, T::staticMetaObject.className());
        return control;
    }

    // Copies the boxes into their fields in the table's order; false after a bad box, which stops
    // the copy (with the message and the focus in that box when loud).
    bool ReadBoxes(bool loud = true) const { return m_boxes.Read(loud); }
    // Copies every field into its box.
    void RefreshBoxes() const { m_boxes.Refresh(); }
    // A timer's period in ms: true when at least 1 ms; otherwise the message says so and the focus
    // goes into the period's box.
    bool PeriodTicks(int periodMs, QWidget* periodBox) const;

protected:
    // The form's boxes, listed in its constructor.
    CBoxTable& Boxes() { return m_boxes; }

private:
    void MissingControl(int id, const char* kind) const;

    int m_template;
    CBoxTable m_boxes;
};
