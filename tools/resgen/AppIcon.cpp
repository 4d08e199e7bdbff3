// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIcon.h"

#include <QDir>
#include <QSaveFile>

#include "BrandMark.h"
#include "ResourceCatalog.h"

namespace AppIcon {

namespace {
constexpr int kSvgSize = 64;  // the SVG's nominal size: its outline is as wide as the 64 px icon's
}  // namespace

// Writes the PNGs in the order of kSizes and the SVG last; a failure leaves the files already
// written in place.
bool write(const QString& dir, QString* error) {
    const QDir out(dir);
    for (const int size : kSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const ResourceCatalog::Entry icon{
            folder + "/vornak.png", QSize(size, size), false,
            [size](QPainter& p) { BrandMark::paintTile(p, BrandMark::iconTile(size)); }};
        // Saving does not create folders, so mkpath comes first.
        if (!out.mkpath(folder) ||
            !ResourceCatalog::render(icon).save(out.filePath(icon.path), "PNG")) {
            *error = "cannot write " + out.filePath(icon.path);
            return false;
        }
    }
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier icon
    // intact. Its folder is made below, before open needs it.
    QSaveFile svg(out.filePath("scalable/apps/vornak.svg"));
    const QByteArray bytes = BrandMark::iconSvg(kSvgSize).toUtf8();
    if (!out.mkpath("scalable/apps") || !svg.open(QIODevice::WriteOnly) ||
        svg.write(bytes) != bytes.size() || !svg.commit()) {
        *error = "cannot write " + svg.fileName();
        return false;
    }
    return true;
}

}  // namespace AppIcon
