#include "BrandMark.h"

#include <QLinearGradient>
#include <QPainterPath>

#include "Theme.h"

namespace BrandMark {

void paintSymbol(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    // A 270-degree dial open at the bottom, an accent arc on its upper right, the needle.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xD5, 0xDE, 0xE8), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(3, 3, 18, 18), -45 * 16, 270 * 16);
    painter.setPen(QPen(QColor(0x4F, 0xA8, 0xF0), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(3, 3, 18, 18), -45 * 16, 110 * 16);
    painter.setPen(QPen(Theme::kNeedle, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 12), QPointF(17.2, 7.4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::kNeedle);
    painter.drawEllipse(QPointF(12, 12), 2.4, 2.4);
    painter.restore();
}

void paintTile(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(0x2C, 0x3B, 0x4D));
    fill.setColorAt(1, Theme::kStripBottom);
    const double radius = box.width() * 0.22;
    painter.setPen(QPen(Theme::kOutline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const double inset = box.width() * 0.12;
    paintSymbol(painter, box.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

void paintLogo(QPainter& painter, const QSize& size, Language language) {
    const double tile = size.height() - 8;
    paintTile(painter, QRectF(4, 4, tile, tile));
    const double x = tile + 16;
    QFont name(Theme::family());
    name.setPixelSize(30);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(Theme::kInk);
    painter.drawText(QRectF(x, 2, size.width() - x, 38), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Vornak"));
    painter.setFont(Theme::font(Theme::Role::Small, language));
    painter.setPen(Theme::kMuted);
    const Text tagline{"智能舵机调试工具", "Smart servo setup and test"};
    painter.drawText(QRectF(x + 1, 40, size.width() - x, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     tagline.in(language));
}

}  // namespace BrandMark
