// SPDX-License-Identifier: GPL-3.0-or-later
#include "Theme.h"

#include <QFontInfo>
#include <cstdio>

namespace Theme {

// Noto Sans CJK carries a clean Latin sans as well, so both sets share one family and one look.
QString family() { return QStringLiteral("Noto Sans CJK SC"); }

// Maps a role to a pixel size and weight and builds the font from the one shared family. Sizes are
// in pixels, not points, so they do not change with the screen's resolution, which matters for
// images of fixed size. Only button text depends on the language, with 13 px for Chinese and 12
// for English. checkFontAvailable() resolves one of these fonts to see which family the system
// really supplies.
QFont font(Role role, Language language) {
    struct Spec {
        int pixels;
        bool bold;
    };
    Spec spec{12, false};
    switch (role) {
        case Role::PageTitle:
            spec = {15, true};
            break;
        case Role::GroupTitle:
            spec = {12, true};
            break;
        case Role::Label:
            spec = {12, false};
            break;
        case Role::Small:
            spec = {10, false};
            break;
        case Role::Tiny:
            spec = {8, true};
            break;
        case Role::Product:
            spec = {18, true};
            break;
        case Role::ButtonText:
            spec = {language == Language::Chinese ? 13 : 12, false};
            break;
    }
    QFont f(family());
    f.setPixelSize(spec.pixels);
    f.setBold(spec.bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void checkFontAvailable() {
    // QFontInfo reports the font actually matched, not the one requested. It needs a running
    // QGuiApplication. A mismatch only prints a warning, and rendering can go on with the
    // substitute.
    const QFontInfo info(font(Role::Label, Language::Chinese));
    if (info.family() != family()) {
        std::fprintf(
            stderr, "vornak-resgen: font \"%s\" not found, using \"%s\" (install fonts-noto-cjk)\n",
            qPrintable(family()), qPrintable(info.family()));
    }
}

}  // namespace Theme
