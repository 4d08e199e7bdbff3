// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// A value the user reads, readable by a screen reader alike. The rule of every form: the caption
// is the accessible name, the value the accessible description, set together with what is shown
// at every Show (and announced as a description change). A text control of the template shows
// the value itself, and its caption is the template's accessible name; a display the form paints
// (a needle gauge) gets a stand-in over its area that draws nothing and takes no mouse input.
class CReadout {
public:
    explicit CReadout(QLabel* text);
    CReadout(QWidget* form, const QRect& area, const QString& caption);

    void Show(const QString& value);
    // Moves the stand-in (or the text) over a new area, for a display whose layout changes.
    void Place(const QRect& area);
    QString Value() const;

private:
    QLabel* m_label;
    bool m_painted;  // a stand-in: the form paints the value, the label only carries it
};
