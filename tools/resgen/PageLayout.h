// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>
#include <vector>

#include "Text.h"

// One element of a picture's layout. Rectangles are in the coordinates of the window that shows
// the picture: page coordinates for a page (its client origin), window coordinates for the main
// window. The picture draws groups, labels and notes; control rectangles stay a calm flat field
// because real widgets sit there.
struct LayoutItem {
    enum class Kind { Group, Label, Note, Control };

    Kind kind = Kind::Label;
    QRect rect;
    Text text;              // group title, label or note text
    int id = 0;             // control identifier (Control only; 0 for an unnamed slot)
    const char* what = "";  // control kind, for the layout document
    int flags = 0;          // Qt alignment and text flags for labels and notes
};

// A whole picture: its resource number, where its window sits in the main window, its title and
// its elements.
struct PageLayout {
    int picture = 0;
    const char* name = "";
    QPoint origin;  // (215, 99) for pages, (0, 0) for the main window
    Text title;     // drawn in the page's header band; empty for none
    std::vector<LayoutItem> items;
};

// Builders for the layout tables.
namespace Layout {

inline LayoutItem group(int x, int y, int w, int h, Text title) {
    return {LayoutItem::Kind::Group, QRect(x, y, w, h), title, 0, "", 0};
}
// A label whose text ends at the left of a control: left-aligned in its column.
inline LayoutItem label(int x, int y, int w, int h, Text text,
                        int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    return {LayoutItem::Kind::Label, QRect(x, y, w, h), text, 0, "", flags};
}
// Small muted text: units, hints, scale texts.
inline LayoutItem note(int x, int y, int w, int h, Text text,
                       int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    return {LayoutItem::Kind::Note, QRect(x, y, w, h), text, 0, "", flags};
}
inline LayoutItem control(int id, int x, int y, int w, int h, const char* what) {
    return {LayoutItem::Kind::Control, QRect(x, y, w, h), Text{}, id, what, 0};
}

}  // namespace Layout
