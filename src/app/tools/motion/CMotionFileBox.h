// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <functional>

#include "Motion.h"

class QPushButton;

// The motion window's "File" box: its motion opened from and saved as JSON, exported as CSV (the
// samples, the poses beside them), and mapped to the IDs of other servos. Each button asks for
// its file or map first; what came of it goes to say.
//
// UI thread.
class CMotionFileBox : public QGroupBox {
public:
    explicit CMotionFileBox(Motion& motion);

    // What came of an action, for the window's status line.
    std::function<void(const QString&)> say;
    // The motion is another one now (opened, or mapped to other servos).
    std::function<void()> replaced;

    bool Open(const QString& path);
    bool Save(const QString& path);
    // The samples to path, the poses beside it ("NAME-poses.csv").
    bool ExportCsv(const QString& path);
    // "OLD=NEW, ...": the motion for other servos.
    bool MapIds(const QString& map);

    // Its buttons, which work only while nothing runs.
    QList<QPushButton*> Buttons() const { return m_buttons; }

private:
    void Say(const QString& text) const {
        if (say) say(text);
    }
    void Replaced() const {
        if (replaced) replaced();
    }

    Motion& m_motion;
    QList<QPushButton*> m_buttons;
};
