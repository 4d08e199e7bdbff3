// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutDocWriter.h"

#include <QStringList>

#include "GaugeScale.h"
#include "ResourceCatalog.h"
#include "layouts/Layouts.h"

namespace {

// Builds a Markdown document from the tables that describe the pictures. document() joins a fixed
// introduction with three parts: a table for each page layout, one of the gauges and one of the
// image files. The helpers before it turn a rectangle or a layout item into table cells and a
// layout into a whole table. Nothing is kept between calls, and the text is returned, not written
// to disk.
QString rect(const QRect& r) {
    return QString("%1, %2, %3, %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Gives the first cell of a row. A control with an identifier shows it in bold before its
// description; id 0 stands for a control without one. A new kind needs a case here, or its cell
// stays empty.
QString element(const LayoutItem& item) {
    switch (item.kind) {
        case LayoutItem::Kind::Group:
            return item.text.empty() ? "frame" : "group frame";
        case LayoutItem::Kind::Label:
            return "label";
        case LayoutItem::Kind::Note:
            return "note";
        case LayoutItem::Kind::Control:
            return item.id != 0 ? QString("**%1** %2").arg(item.id).arg(item.what)
                                : QString(item.what);
    }
    return {};
}

// Gives both languages as zh / en, or a single text when they are equal. Texts are not escaped, so
// a | in one would split its table cell.
QString texts(const LayoutItem& item) {
    if (item.text.empty()) return {};
    const QString zh = QString::fromUtf8(item.text.zh), en = QString::fromUtf8(item.text.en);
    return zh == en ? zh : zh + " / " + en;
}

QString table(const PageLayout& layout) {
    // An origin of (0, 0) marks a layout already in window coordinates, which gets one rectangle
    // column. Any other origin adds a second, so heading, separator and rows must all follow this
    // flag.
    const bool page = !layout.origin.isNull();
    QStringList lines;
    lines << (page ? "| element | text (zh / en) | page x, y, w, h | window x, y, w, h |"
                   : "| element | text (zh / en) | window x, y, w, h |");
    lines << (page ? "|---|---|---|---|" : "|---|---|---|");
    for (const LayoutItem& item : layout.items) {
        QString line = "| " + element(item) + " | " + texts(item) + " | " + rect(item.rect) + " |";
        // Moves the page rectangle into the window: with origin (215, 99), 10, 40, 100, 20 becomes
        // 225, 139, 100, 20.
        if (page) line += " " + rect(item.rect.translated(layout.origin)) + " |";
        lines << line;
    }
    return lines.join('\n') + '\n';
}

}  // namespace

// The sizes and offsets in the introduction are plain text, not read from the layouts. When the
// page origin or the picture size changes, change them here too.
QString LayoutDocWriter::document() const {
    return QString(
               "# Picture layout\n\n"
               "Written by `vornak-resgen --layout-doc docs/LAYOUT.md` from the layout tables in\n"
               "`tools/resgen/layouts/`; change the tables, not this file.\n\n"
               "All pictures are 822 × 595. The main window stretches picture 183 over its client "
               "area.\n"
               "Each page sits at (215, 99) in the main window and draws, 1:1 at its client "
               "origin, the\n"
               "597 × 486 region of its own picture that starts at (215, 99). Page coordinates "
               "are\n"
               "window coordinates minus (215, 99).\n\n"
               "The pictures draw the title, the group frames (white cards with a 1-px border), "
               "the\n"
               "labels and notes. Control rectangles are left as the card's flat white: the real\n"
               "widgets sit there. `vornak-resgen --preview` outlines them with their "
               "identifiers.\n"
               "Labels are left-aligned in the rectangle given.\n\n") +
           pictures() + gauges() + images();
}

QString LayoutDocWriter::pictures() const {
    QString out;
    for (const PageLayout& layout : Layouts::all()) {
        out += QString("## %1 (picture %2)\n\n").arg(layout.name).arg(layout.picture);
        if (!layout.title.empty()) {
            // Both titles go into one arg call, so a percent sign followed by a digit in the first
            // is not taken for a place marker.
            out += QString("Title in the header band (page 0, 0, 597, 34): %1 / %2\n\n")
                       .arg(QString::fromUtf8(layout.title.zh), QString::fromUtf8(layout.title.en));
        }
        out += table(layout) + '\n';
    }
    return out;
}

QString LayoutDocWriter::gauges() const {
    // The radii, needle length and needle angle in this text repeat the constants of GaugeScale.h
    // and have to be kept equal to them by hand.
    QString out =
        "## Control page gauges\n\n"
        "The needle image 175 is 18 × 18 with transparency; its pivot is its top-left corner and\n"
        "the needle lies 50° below the positive x axis (length 21.5 px). The page translates to a\n"
        "gauge's centre, rotates by the angle below (clockwise on screen) and draws the needle at\n"
        "the origin, so the needle points at angle + 50°, measured clockwise from 3 o'clock: 270° "
        "is\n"
        "straight up. Scales: arc radius 24, minor ticks to 27, major ticks to 29.5, labels "
        "centred\n"
        "on radius 37 (a semicircle's end labels sit just below its ends), face radius 32.\n"
        "Speed, load, voltage and temperature are upper semicircles (180° .. 360°); position is a\n"
        "dial open at the bottom (130° .. 409°). In the rotations a slash is an integer division\n"
        "truncated towards zero, done before the constant is added, as the page computes it; the\n"
        "scale's ticks are placed with the same arithmetic.\n\n"
        "| gauge | page centre | window centre | needle rotation | scale | direction at min / mid "
        "/ max |\n"
        "|---|---|---|---|---|---|\n";
    for (const GaugeScale& g : Gauges::controlPage()) {
        QStringList labels;
        QStringList directions;
        for (const GaugeScale::Mark& m : g.marks) {
            // Only labelled marks are listed, and the last column is headed min / mid / max, so a
            // gauge needs exactly three of them. Speed labels -1023, 0 and 1023, which its formula
            // puts at 180, 270 and 360 degrees.
            if (m.text[0] == '\0') continue;
            labels << QString::fromUtf8(m.text);
            directions << QString::number(Gauges::direction(g, m.value)) + "°";
        }
        // Gauge centres are page coordinates; adding the page's origin gives the window position.
        const QPoint window = g.centre + Layouts::kPageOrigin;
        out += QString("| %1 | %2, %3 | %4, %5 | %6 | %7 | %8 |\n")
                   .arg(g.name)
                   .arg(g.centre.x())
                   .arg(g.centre.y())
                   .arg(window.x())
                   .arg(window.y())
                   .arg(QString::fromUtf8(g.formula), labels.join(" / "), directions.join(" / "));
    }
    // This sentence repeats the temperature gauge's warmFrom and maxValue as text, so it has to
    // change with them.
    return out + "\nThe temperature scale carries a red band from 64 °C to 80 °C.\n\n";
}

QString LayoutDocWriter::images() const {
    QString out =
        "## Images and icons\n\n"
        "`vornak-resgen --lang zh|en --out DIR` writes these files and `DIR/manifest.txt`. Page\n"
        "and command button pairs: the first number is the normal look, the second the hover look\n"
        "(mouse over or pressed). Curve tool tabs (72 × 25, at page (297 + 74 i, 338), left to "
        "right\n"
        "1019, 1021, 1020, 1022): active = white, opening into the tool box; inactive = light "
        "blue.\n\n"
        "| file | size |\n|---|---|\n";
    // The loop below reads just the path and size of an entry and calls no paint function, so
    // listing draws no image.
    const ResourceCatalog catalog(Language::English, false);
    for (const ResourceCatalog::Entry& e : catalog.entries()) {
        out += QString("| %1 | %2 × %3 |\n").arg(e.path).arg(e.size.width()).arg(e.size.height());
    }
    return out;
}
