// SPDX-License-Identifier: GPL-3.0-or-later
#include "PicturePainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>

#include "BrandMark.h"
#include "GaugePainter.h"
#include "LayoutPainter.h"
#include "layouts/Layouts.h"

namespace {

// Paints the two kinds of full-size picture, the main window and a page, through one shared
// canvas. Both start from the window colour, put down the page panel and hand the layout's items
// to LayoutPainter. The main window keeps window coordinates and adds the title strip and outline.
// A page is drawn shifted to its origin and clipped to its own area, so its items use page
// coordinates.
constexpr int kStripHeight = 45;  // the drag strip
constexpr int kControlPagePicture = 178;

}  // namespace

PicturePainter::PicturePainter(Canvas& canvas, bool preview) : canvas_(canvas), preview_(preview) {}

void PicturePainter::paintMainWindow(const PageLayout& layout) {
    QPainter& p = canvas_.painter();
    const QSize size = Layouts::kPictureSize;
    p.fillRect(QRect(QPoint(0, 0), size), Theme::kWindow);
    paintTitleStrip();
    canvas_.panel(QRect(Layouts::kPageOrigin, Layouts::kPageSize), Theme::kPage);
    LayoutPainter(canvas_, preview_).paint(layout);

    // The window's outline follows its rounded region (2 px inside, 15 x 15 corner ellipses).
    p.setPen(QPen(Theme::kOutline, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-px pen on a pixel: the right edge is 2.5 + 817 = 819.5,
    // column 819, which leaves two columns outside it as on the left.
    p.drawRoundedRect(QRectF(2.5, 2.5, size.width() - 5, size.height() - 5), 7, 7);
}

void PicturePainter::paintTitleStrip() {
    QPainter& p = canvas_.painter();
    const int width = Layouts::kPictureSize.width();
    QLinearGradient fill(0, 0, 0, kStripHeight);
    fill.setColorAt(0, Theme::kStripTop);
    fill.setColorAt(1, Theme::kStripBottom);
    p.fillRect(QRect(0, 0, width, kStripHeight), fill);
    p.setPen(QPen(Theme::kOutline, 1));
    // 44.5 is the middle of row 44, the strip's last row.
    p.drawLine(QPointF(0, kStripHeight - 0.5), QPointF(width, kStripHeight - 0.5));

    BrandMark::paintSymbol(p, QRectF(14, 10.5, 24, 24));
    const QFont product = Theme::font(Theme::Role::Product, canvas_.language());
    const QString name = QStringLiteral("Vornak");
    // Truncating and adding 1 keeps the width from falling short of the text: 63.2 becomes 64. The
    // subtitle's position is derived from it, so measure with the role the name is drawn in.
    const int nameWidth = static_cast<int>(QFontMetricsF(product).horizontalAdvance(name)) + 1;
    canvas_.text(QRect(46, 0, nameWidth + 4, kStripHeight), name, Theme::Role::Product,
                 Theme::kOnDark, Qt::AlignLeft | Qt::AlignVCenter);
    const Text subtitle{"智能舵机调试工具", "Smart servo setup and test"};
    canvas_.text(QRect(46 + nameWidth + 12, 1, 300, kStripHeight), subtitle.in(canvas_.language()),
                 Theme::Role::Label, Theme::kOnDarkMuted, Qt::AlignLeft | Qt::AlignVCenter);
}

void PicturePainter::paintPage(const PageLayout& layout) {
    QPainter& p = canvas_.painter();
    p.fillRect(QRect(QPoint(0, 0), Layouts::kPictureSize), Theme::kWindow);
    p.save();
    p.translate(layout.origin);
    const QRect page(QPoint(0, 0), Layouts::kPageSize);
    // Set after the translation, so the clip is in page coordinates too; restore() undoes both.
    p.setClipRect(page);
    canvas_.panel(page, Theme::kPage);
    if (!layout.title.empty()) canvas_.pageHeader(page.width(), layout.title);
    LayoutPainter(canvas_, preview_).paint(layout);
    // The gauge scales come after the layout so that they lie on top of its frames.
    if (layout.picture == kControlPagePicture) {
        GaugePainter gauges(canvas_);
        for (const GaugeScale& gauge : Gauges::controlPage()) gauges.paintScale(gauge);
    }
    p.restore();
}
