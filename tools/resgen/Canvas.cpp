// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"

namespace {

// A 1-px line drawn on pixel centres stays crisp.
QRectF crisp(const QRect& rect) { return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5); }

}  // namespace

// Draws basic shapes and text in the theme's colours and fonts through a painter held by
// reference, which must outlive the canvas. The constructor turns on smoothing once for the later
// calls. Each drawing method sets the pen, brush or font it uses and does not restore it, so the
// order of calls matters only for what lies on top.
Canvas::Canvas(QPainter& painter, Language language) : painter_(painter), language_(language) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}

void Canvas::panel(const QRect& rect, const QColor& fill) {
    painter_.setPen(QPen(Theme::kBorder, 1));
    painter_.setBrush(fill);
    painter_.drawRect(crisp(rect));
}

void Canvas::group(const QRect& rect, const Text& title) {
    painter_.setPen(QPen(Theme::kBorder, 1));
    painter_.setBrush(Theme::kCard);
    painter_.drawRoundedRect(crisp(rect), 4, 4);
    // An untitled group ends here, as a plain card without the bar.
    if (title.empty()) return;
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Theme::kAccent);
    painter_.drawRoundedRect(QRectF(rect.x() + 10, rect.y() + 8, 3, 12), 1.5, 1.5);
    // Title box and bar share the middle line rect.y() + 14 (3 + 22 / 2 and 8 + 12 / 2), so move
    // them together.
    text(QRect(rect.x() + 19, rect.y() + 3, rect.width() - 26, 22), title.in(language_),
         Theme::Role::GroupTitle, Theme::kInk, Qt::AlignLeft | Qt::AlignVCenter);
}

void Canvas::pageHeader(int width, const Text& title) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Theme::kAccent);
    painter_.drawRoundedRect(QRectF(12, 10, 4, 16), 2, 2);
    text(QRect(24, 2, width - 40, 32), title.in(language_), Theme::Role::PageTitle, Theme::kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    painter_.setPen(QPen(Theme::kBorder, 1));
    // At y = 33.5 the hairline fills pixel row 33, the last row of a band 34 high.
    painter_.drawLine(QPointF(10, 33.5), QPointF(width - 10, 33.5));
}

void Canvas::text(const QRect& rect, const QString& text, Theme::Role role, const QColor& colour,
                  int flags) {
    painter_.setFont(Theme::font(role, language_));
    painter_.setPen(colour);
    painter_.drawText(rect, flags, text);
}
