// SPDX-License-Identifier: GPL-3.0-or-later
#include "ButtonIconPainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>

#include "Theme.h"

namespace ButtonIconPainter {

// Draws one button picture, in normal or hover look, straight onto the caller's painter. A page
// button gets a rounded card with a pictogram and a name centred on it as one block; a window
// button gets a bare stroke symbol, with a backing plate only under hover. Each call leaves its
// hints, pens and brushes set on the painter, so a caller that draws on afterwards must set its
// own.
void paintPageButton(QPainter& painter, const QSize& size, Glyphs::Page page, const Text& name,
                     Language language, bool hover) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF body = QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (hover) {
        QLinearGradient fill(0, 0, 0, size.height());
        fill.setColorAt(0, Theme::kAccent.lighter(108));
        fill.setColorAt(1, Theme::kAccentDark);
        painter.setPen(QPen(Theme::kAccentDark, 1));
        painter.setBrush(fill);
    } else {
        painter.setPen(QPen(Theme::kBorder, 1));
        painter.setBrush(Theme::kCard);
    }
    painter.drawRoundedRect(body, 6, 6);

    const QColor ink = hover ? Theme::kOnDark : Theme::kInk;
    const QColor glyph = hover ? Theme::kOnDark : Theme::kAccent;
    const QFont font = Theme::font(Theme::Role::ButtonText, language);
    const QString text = name.in(language);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const double glyphSize = 18, gap = 7;
    // Centres glyph, gap and text as one block. A width of 120 and a text 50 wide give (120 - 75)
    // / 2 = 22.5, rounded to 23 where it is used, so the glyph starts at 23 and the text at 48.
    const double left = (size.width() - (glyphSize + gap + textWidth)) / 2;
    const double top = (size.height() - glyphSize) / 2;
    Glyphs::paint(painter, page, QRectF(std::round(left), top, glyphSize, glyphSize), glyph);
    painter.setFont(font);
    painter.setPen(ink);
    // Two spare units of width keep the measured text from being clipped at its end.
    painter.drawText(QRectF(std::round(left) + glyphSize + gap, 0, textWidth + 2, size.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

void paintWindowButton(QPainter& painter, const QSize& size, WindowButton button, bool hover) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(0, 0, size.width(), size.height()).adjusted(1, 1, -1, -1);
    if (hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(button == WindowButton::Exit ? Theme::kDanger : QColor(0x3B, 0x4B, 0x5E));
        painter.drawRoundedRect(body, 5, 5);
    }
    painter.setPen(
        QPen(hover ? Theme::kOnDark : Theme::kOnDarkMuted, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = body.center();
    if (button == WindowButton::Exit) {
        painter.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        painter.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
    } else {
        // The half-unit shift puts the bar on the centre of a pixel row when the height is even:
        // height 20 gives y = 10.5.
        painter.drawLine(c + QPointF(-5.5, 0.5), c + QPointF(5.5, 0.5));
    }
}

}  // namespace ButtonIconPainter
