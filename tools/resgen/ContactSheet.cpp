// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContactSheet.h"

#include <QImage>
#include <QPainter>

#include "ResourceCatalog.h"
#include "Theme.h"

namespace {

// Paints each catalogue entry into an image of its own and lays the results out on one sheet,
// which is saved to a file. Entries of 822 x 595 go first, two to a row, followed by an enlarged
// cut from one of them and then by the smaller entries in wrapped rows. The running y carries the
// layout from one section to the next.
QImage render(const ResourceCatalog::Entry& entry) {
    QImage image(entry.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(entry.opaque ? Theme::kWindow : QColor(Qt::transparent));
    QPainter painter(&image);
    entry.paint(painter);
    return image;
}

}  // namespace

bool ContactSheet::write(const ResourceCatalog& catalog, const QString& file) {
    const int gap = 12, width = 2 * 822 + 3 * gap;
    // The height is fixed: four picture rows and the gauge strip end at 12 + 2428 + 512 = 2952,
    // which leaves 696 of the 3648 pixel rows for the icons. A ninth picture would push the rest
    // down by 607.
    QImage sheet(width, 4 * (595 + gap) + 520 + 700, QImage::Format_RGB32);
    sheet.fill(QColor(0x9A, 0xA4, 0xB0));
    QPainter p(&sheet);
    int y = gap, pictures = 0;
    QImage controlPage;
    for (const ResourceCatalog::Entry& entry : catalog.entries()) {
        if (entry.size != QSize(822, 595)) continue;
        const QImage image = render(entry);
        if (entry.path == "png/178.png") controlPage = image;
        p.drawImage(QPoint(gap + (pictures % 2) * (822 + gap), y), image);
        if (++pictures % 2 == 0) y += 595 + gap;
    }
    // An odd count leaves a half-filled row for which y has not advanced yet.
    if (pictures % 2 != 0) y += 595 + gap;
    // The Control page's gauges, enlarged.
    p.drawImage(QRect(gap, y, 1000, 500),
                controlPage.copy(QRect(615, 336, 200, 100)).scaled(1000, 500));
    y += 500 + gap;
    int x = gap, rowHeight = 0;
    for (const ResourceCatalog::Entry& entry : catalog.entries()) {
        if (entry.size == QSize(822, 595)) continue;
        const int zoom = entry.size.width() <= 28 ? 4 : 2;
        const QSize shown = entry.size * zoom;
        if (x + shown.width() > width) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        const bool onStrip = entry.path.contains("/17") || entry.path.contains("/18");
        p.fillRect(QRect(QPoint(x, y), shown), onStrip ? Theme::kStripTop : Theme::kPage);
        // scaled() without a mode repeats pixels instead of blending them, so single pixels stay
        // visible.
        p.drawImage(QRect(QPoint(x, y), shown), render(entry).scaled(shown));
        x += shown.width() + gap;
        rowHeight = std::max(rowHeight, shown.height());
    }
    p.end();
    return sheet.save(file);
}
