// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutPainter.h"

// Draws the items of a layout table on a canvas in two passes, group cards first and then what
// belongs on them. Controls leave no mark unless preview is on, in which case their rectangles are
// outlined. The canvas is held by reference and must outlive this object.
LayoutPainter::LayoutPainter(Canvas& canvas, bool preview) : canvas_(canvas), preview_(preview) {}

void LayoutPainter::paint(const PageLayout& layout) {
    // Frames first, so labels and notes always lie on top of their card.
    for (const LayoutItem& item : layout.items) {
        if (item.kind == LayoutItem::Kind::Group) canvas_.group(item.rect, item.text);
    }
    for (const LayoutItem& item : layout.items) {
        const QString text = item.text.in(canvas_.language());
        switch (item.kind) {
            case LayoutItem::Kind::Label:
                canvas_.text(item.rect, text, Theme::Role::Label, Theme::kLabel, item.flags);
                break;
            case LayoutItem::Kind::Note:
                canvas_.text(item.rect, text, Theme::Role::Small, Theme::kMuted, item.flags);
                break;
            case LayoutItem::Kind::Control:
                if (preview_) outline(item);
                break;
            case LayoutItem::Kind::Group:
                // Drawn by the first pass; drawing it again here would cover labels that come
                // earlier in the list.
                break;
        }
    }
}

void LayoutPainter::outline(const LayoutItem& item) {
    QPainter& p = canvas_.painter();
    p.setPen(QPen(QColor(0xE0, 0x30, 0x90), 1, Qt::DashLine));
    // An alpha of 24 out of 255 tints the area by about 9 percent, so the card stays visible.
    p.setBrush(QColor(0xE0, 0x30, 0x90, 24));
    p.drawRect(QRectF(item.rect).adjusted(0.5, 0.5, -0.5, -0.5));
    if (item.id != 0) {
        canvas_.text(item.rect, QString::number(item.id), Theme::Role::Tiny,
                     QColor(0xB0, 0x20, 0x70), Qt::AlignCenter);
    }
}
