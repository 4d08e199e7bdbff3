// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSliderRelease.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>

// Filters the slider's events and reports its position when the user lets go. The filter sees an
// event before the slider does, so the callback is queued and reads the value only after the
// release has been handled. The slider is the parent and deletes this object with itself.
CSliderRelease::CSliderRelease(QSlider* slider, std::function<void(int position)> released)
    : QObject(slider), m_slider(slider), m_released(std::move(released)) {
    m_slider->installEventFilter(this);
}

bool CSliderRelease::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_slider) return QObject::eventFilter(watched, event);
    auto letGo = [this] {
        // With this as the context, a call still queued is discarded when the object is destroyed.
        QMetaObject::invokeMethod(
            this, [this] { m_released(m_slider->value()); }, Qt::QueuedConnection);
    };
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        letGo();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            letGo();
            return true;  // not on to the form's default button
        }
    }
    return QObject::eventFilter(watched, event);
}
