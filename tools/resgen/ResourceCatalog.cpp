// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResourceCatalog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "BrandMark.h"
#include "ButtonIconPainter.h"
#include "Canvas.h"
#include "GaugePainter.h"
#include "LampPainter.h"
#include "PicturePainter.h"
#include "TabPainter.h"
#include "Theme.h"
#include "layouts/Layouts.h"

// Builds a list of images to make, each with a path, a size and a closure that paints it, and
// later renders the list to PNG files. Nothing is painted while the list is built. The order of
// the three add calls is the order of the entries, of the writing and of the manifest lines. Many
// closures hold this and read the language or preview setting when they run, so the catalog must
// stay alive and at the same address while its entries are rendered.
ResourceCatalog::ResourceCatalog(Language language, bool preview)
    : language_(language), preview_(preview) {
    addPictures();
    addIcons();
    addCurveTabs();
}

// Folder "icons" and number 166 give the path "icons/166.png". Repeated numbers are not detected:
// a second entry with the same path would overwrite the first one's file and be listed twice in
// the manifest.
void ResourceCatalog::add(const QString& folder, int number, QSize size, bool opaque,
                          std::function<void(QPainter&)> paint) {
    entries_.push_back(
        {folder + '/' + QString::number(number) + ".png", size, opaque, std::move(paint)});
}

void ResourceCatalog::addPictures() {
    for (const PageLayout& layout : Layouts::all()) {
        // A null origin, (0, 0), is what marks the main window's layout; a page needs a non-zero
        // origin to be painted as a page.
        const bool main = layout.origin.isNull();
        // The layout is captured by value because the vector from all() is gone by the time the
        // closure runs.
        add("png", layout.picture, Layouts::kPictureSize, true, [this, layout, main](QPainter& p) {
            Canvas canvas(p, language_);
            PicturePainter painter(canvas, preview_);
            if (main) {
                painter.paintMainWindow(layout);
            } else {
                painter.paintPage(layout);
            }
        });
    }
    const int needle = Gauges::kNeedleSize;
    add("png", 175, QSize(needle, needle), false,
        [](QPainter& p) { GaugePainter::paintNeedle(p); });
    add("png", 211, QSize(220, 64), false,
        [this](QPainter& p) { BrandMark::paintLogo(p, QSize(220, 64), language_); });
}

void ResourceCatalog::addIcons() {
    add("icons", 128, QSize(64, 64), false,
        [](QPainter& p) { BrandMark::paintTile(p, BrandMark::iconTile(64)); });
    add("icons", 1064, QSize(24, 24), false,
        [](QPainter& p) { LampPainter::paint(p, QSize(24, 24), Theme::kDanger); });
    add("icons", 134, QSize(24, 24), false,
        [](QPainter& p) { LampPainter::paint(p, QSize(24, 24), Theme::kGood); });

    const struct {
        int normal;  // the hover icon is the next number
        Glyphs::Page page;
        Text name;
    } pages[] = {
        {165, Glyphs::Page::Control, {"控制", "Control"}},
        {167, Glyphs::Page::Demo, {"演示", "Demo"}},
        {169, Glyphs::Page::Limit, {"限位", "Limits"}},
        {171, Glyphs::Page::Curve, {"曲线", "Curves"}},
        {187, Glyphs::Page::Download, {"下载", "Download"}},
        {208, Glyphs::Page::Version, {"版本", "Version"}},
    };
    const QSize button(96, 42);
    // Each page button yields two entries, such as 165 normal and 166 hover, so the number after
    // each table entry must stay free for its hover icon.
    for (const auto& page : pages) {
        for (const bool hover : {false, true}) {
            add("icons", page.normal + (hover ? 1 : 0), button, false,
                [this, page, button, hover](QPainter& p) {
                    ButtonIconPainter::paintPageButton(p, button, page.page, page.name, language_,
                                                       hover);
                });
        }
    }

    using ButtonIconPainter::WindowButton;
    const struct {
        int normal;
        WindowButton button;
    } windowButtons[] = {{176, WindowButton::Exit}, {185, WindowButton::Minimise}};
    const QSize small(28, 28);
    for (const auto& b : windowButtons) {
        for (const bool hover : {false, true}) {
            add("icons", b.normal + (hover ? 1 : 0), small, false, [b, small, hover](QPainter& p) {
                ButtonIconPainter::paintWindowButton(p, small, b.button, hover);
            });
        }
    }
}

void ResourceCatalog::addCurveTabs() {
    const struct {
        Text caption;
        // Each look has its own number because they follow no common formula: Swing runs from 199
        // down to 196, while Compliance has 191 for active hover and then 202 to 200.
        int activeHover, activeNormal, inactiveHover, inactiveNormal;
    } tabs[] = {
        {{"激励", "Swing"}, 199, 198, 197, 196},
        {{"设置", "Compliance"}, 191, 202, 201, 200},
        {{"控制", "Control"}, 195, 194, 193, 192},
        {{"加减速", "Accel/Decel"}, 206, 205, 204, 203},
    };
    const QSize size(72, 25);
    for (const auto& tab : tabs) {
        // Pairs each number with the two flags TabPainter needs, so one loop can add all four
        // looks of a tab.
        const struct {
            int number;
            bool active, hover;
        } looks[] = {{tab.activeHover, true, true},
                     {tab.activeNormal, true, false},
                     {tab.inactiveHover, false, true},
                     {tab.inactiveNormal, false, false}};
        for (const auto& look : looks) {
            add("icons", look.number, size, false, [this, tab, size, look](QPainter& p) {
                TabPainter::paint(p, size, tab.caption, language_, look.active, look.hover);
            });
        }
    }
}

// Needs no catalog state of its own, but the entry's closure may still refer to the catalog that
// made it.
QImage ResourceCatalog::render(const Entry& entry) {
    QImage image(entry.size,
                 entry.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill is needed even for a transparent image.
    image.fill(entry.opaque ? Theme::kWindow : QColor(Qt::transparent));
    {
        // The inner scope destroys the painter, which ends painting before the image is handed on.
        QPainter painter(&image);
        entry.paint(painter);
    }
    return image;
}

// Stops at the first failure and leaves the files written so far in place. The error pointer must
// be valid, as it is written through without a check; on success it is not touched.
bool ResourceCatalog::write(const QString& dir, QString* error) const {
    const QDir out(dir);
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!out.mkpath("png") || !out.mkpath("icons")) {
        *error = "cannot create folders in " + dir;
        return false;
    }
    QByteArray manifest;
    for (const Entry& entry : entries_) {
        if (!render(entry).save(out.filePath(entry.path), "PNG")) {
            *error = "cannot write " + out.filePath(entry.path);
            return false;
        }
        manifest += entry.path.toUtf8() + '\n';
    }
    // Written last, so a failed image means no new manifest, though one from an earlier run stays.
    QFile file(out.filePath("manifest.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(manifest) != manifest.size()) {
        *error = "cannot write " + file.fileName();
        return false;
    }
    return true;
}
