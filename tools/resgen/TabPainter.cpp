// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabPainter.h"

#include <QPainterPath>

#include "Theme.h"

namespace TabPainter {

// Draws one tab image in layers: fill, border, hover bar, then caption. The active flag chooses
// the open white look or the closed tinted one, and hover adds an accent bar and darker text to
// either. It changes the painter's pen, brush, font and hints without restoring them, so the
// caller should not rely on their earlier values.
void paint(QPainter& painter, const QSize& size, const Text& caption, Language language,
           bool active, bool hover) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double w = size.width(), h = size.height(), r = 4;
    // Outline: rounded top corners, open bottom.
    QPainterPath shape;
    // The path is left unclosed: filling closes it implicitly, but stroking draws no bottom edge.
    shape.moveTo(0.5, h);
    shape.lineTo(0.5, r + 0.5);
    shape.quadTo(0.5, 0.5, r + 0.5, 0.5);
    shape.lineTo(w - r - 0.5, 0.5);
    shape.quadTo(w - 0.5, 0.5, w - 0.5, r + 0.5);
    shape.lineTo(w - 0.5, h);

    QColor fill = active ? Theme::kCard : Theme::kAccentSoft;
    if (hover && !active) fill = QColor(0xEA, 0xF3, 0xFC);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(shape);
    painter.setPen(QPen(Theme::kBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    // Only the inactive tab gets a bottom line; at height 25 it runs along row 24, the last one.
    if (!active) painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    if (hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::kAccent);
        painter.drawRoundedRect(QRectF(3, 1, w - 6, 2.5), 1.2, 1.2);
    }

    QFont font = Theme::font(Theme::Role::Label, language);
    // The Label role is 12 px; English captions such as "Accel/Decel" get 11 in the 72-px tab.
    if (language == Language::English) font.setPixelSize(11);
    font.setBold(active);
    painter.setFont(font);
    QColor ink = active ? Theme::kInk : QColor(0x2F, 0x5F, 0x8F);
    if (hover) ink = Theme::kAccentDark;
    painter.setPen(ink);
    painter.drawText(QRectF(0, 1, w, h - 2), Qt::AlignCenter, caption.in(language));
}

}  // namespace TabPainter
