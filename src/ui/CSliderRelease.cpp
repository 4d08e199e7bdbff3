#include "CSliderRelease.h"

#include <QMouseEvent>
#include <QSlider>

CSliderRelease::CSliderRelease(QSlider* slider, std::function<void(int position)> released)
    : QObject(slider), m_slider(slider), m_released(std::move(released)) {
    m_slider->installEventFilter(this);
}

bool CSliderRelease::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_slider && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QMetaObject::invokeMethod(
            this, [this] { m_released(m_slider->value()); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
