// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "Text.h"

class QPainter;

// Every picture and icon of the program, by resource number, for one language; writes them as
// DIR/png/<n>.png and DIR/icons/<n>.png plus DIR/manifest.txt (one relative path a line).
class ResourceCatalog {
public:
    struct Entry {
        QString path;  // relative to the output folder
        QSize size;
        bool opaque;
        std::function<void(QPainter&)> paint;
    };

    ResourceCatalog(Language language, bool preview);

    const std::vector<Entry>& entries() const { return entries_; }

    // One entry's picture: transparent, or on the window colour when opaque.
    static QImage render(const Entry& entry);
    // Renders every entry into dir; false with a message on the first failure.
    bool write(const QString& dir, QString* error) const;

private:
    void addPictures();
    void addIcons();
    void addCurveTabs();
    void add(const QString& folder, int number, QSize size, bool opaque,
             std::function<void(QPainter&)> paint);

    Language language_;
    bool preview_;
    std::vector<Entry> entries_;
};
