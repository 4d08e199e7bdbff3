// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMotionPlot.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "TextPairs.h"

namespace {

using TextPairs::Text;

constexpr CTextPair kName{"Motion plot", "动作曲线"};
constexpr CTextPair kPresent{"recorded position", "录制位置"};
constexpr CTextPair kGoal{"goal", "目标位置"};
constexpr CTextPair kValues{"Servo %1: recorded position %2, goal %3", "舵机 %1：录制位置 %2，目标位置 %3"};
constexpr CTextPair kNothing{"Nothing recorded or played yet", "尚未录制或播放"};
constexpr int kMostPosition = 1023;

QString Last(const std::vector<QPointF>& curve) {
    return curve.empty() ? QStringLiteral("-") : QString::number(static_cast<int>(curve.back().y()));
}

}  // namespace

CMotionPlot::CMotionPlot(QWidget* parent) : QWidget(parent) {
    setAccessibleName(Text(kName));
    setAccessibleDescription(Text(kNothing));
    setFocusPolicy(Qt::TabFocus);
    setMinimumSize(360, 160);
    m_described.start();
}

void CMotionPlot::Clear(uint8_t id) {
    m_id = id;
    m_present.clear();
    m_goal.clear();
    setAccessibleDescription(Text(kNothing));
    update();
}

void CMotionPlot::Add(std::vector<QPointF>& curve, double seconds, int position) {
    if (curve.size() >= kMostPoints) {
        std::vector<QPointF> kept;
        kept.reserve(curve.size() / 2 + 1);
        for (size_t i = 0; i < curve.size(); i += 2) kept.push_back(curve[i]);
        curve = std::move(kept);
    }
    curve.emplace_back(seconds, position);
    if (m_described.elapsed() >= 500) Describe();
    update();
}

void CMotionPlot::Describe() {
    m_described.restart();
    setAccessibleDescription(Text(kValues).arg(m_id).arg(Last(m_present), Last(m_goal)));
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void CMotionPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRectF area = QRectF(rect()).adjusted(40, 8, -8, -20);
    painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    for (int value = 0; value <= kMostPosition + 1; value += 256) {
        const double y = area.bottom() - area.height() * std::min(value, kMostPosition) / kMostPosition;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.drawText(QRectF(0, y - 8, 36, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(std::min(value, kMostPosition)));
    }
    double span = 1;
    for (const auto* curve : {&m_present, &m_goal})
        if (!curve->empty()) span = std::max(span, curve->back().x());
    painter.drawText(QRectF(area.right() - 80, area.bottom() + 2, 80, 16), Qt::AlignRight,
                     QString::number(span, 'f', 1) + QStringLiteral(" s"));
    auto draw = [&](const std::vector<QPointF>& curve, const QColor& colour, const CTextPair& name, int row) {
        painter.setPen(QPen(colour, 1.5));
        painter.drawText(QPointF(area.left() + 6, area.top() + 14 + 16 * row), Text(name));
        if (curve.empty()) return;
        QPainterPath path;
        for (size_t i = 0; i < curve.size(); ++i) {
            const QPointF point(area.left() + area.width() * curve[i].x() / span,
                                area.bottom() - area.height() * curve[i].y() / kMostPosition);
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        painter.drawPath(path);
    };
    painter.setRenderHint(QPainter::Antialiasing);
    draw(m_present, QColor(0, 220, 0), kPresent, 0);
    draw(m_goal, QColor(255, 200, 0), kGoal, 1);
}
