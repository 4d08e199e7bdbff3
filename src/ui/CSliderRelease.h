// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSlider;

// Calls back when the mouse lets go of a slider: the end of a drag of its handle and also of a
// click into its groove, after the slider has taken the release (its position is final then).
// Keyboard moves and positions set by the program never call back; for keyboard users Enter or
// Space on the slider stands for letting go.
class CSliderRelease : public QObject {
public:
    CSliderRelease(QSlider* slider, std::function<void(int position)> released);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSlider* m_slider;
    std::function<void(int)> m_released;
};
