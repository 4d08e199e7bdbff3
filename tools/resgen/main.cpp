// SPDX-License-Identifier: GPL-3.0-or-later
// vornak-resgen: draws the program's pictures and icons for one language.
//   vornak-resgen --lang zh|en --out DIR [--preview]   write DIR/png, DIR/icons, DIR/manifest.txt
//   vornak-resgen --layout-doc FILE                    write the layout document
//   vornak-resgen --lang zh|en --sheet FILE            one contact sheet of everything
//   vornak-resgen --app-icon DIR                       the desktop icon in the hicolor layout
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "AppIcon.h"
#include "ContactSheet.h"
#include "LayoutDocWriter.h"
#include "ResourceCatalog.h"
#include "Theme.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vornak-resgen --lang zh|en --out DIR [--preview]\n"
                 "       vornak-resgen --layout-doc FILE\n"
                 "       vornak-resgen --lang zh|en --sheet FILE [--preview]\n"
                 "       vornak-resgen --app-icon DIR\n");
    return 2;
}

int writeDocument(const QString& path) {
    QFile file(path);
    const QByteArray text = LayoutDocWriter().document().toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        std::fprintf(stderr, "vornak-resgen: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

// The exit code after a writer: 0, or 1 with its message on standard error.
int finish(bool written, const QString& error) {
    if (written) return 0;
    std::fprintf(stderr, "vornak-resgen: %s\n", qPrintable(error));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Runs at build time without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Theme::checkFontAvailable();

    QStringList args = app.arguments().mid(1);
    QString lang, out, doc, sheet, appIcon;
    bool preview = false;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == "--preview") {
            preview = true;
        } else if (args.isEmpty()) {
            return usage();
        } else if (arg == "--lang") {
            lang = args.takeFirst();
        } else if (arg == "--out") {
            out = args.takeFirst();
        } else if (arg == "--sheet") {
            sheet = args.takeFirst();
        } else if (arg == "--layout-doc") {
            doc = args.takeFirst();
        } else if (arg == "--app-icon") {
            appIcon = args.takeFirst();
        } else {
            return usage();
        }
    }
    if (!doc.isEmpty()) return writeDocument(doc);
    QString error;
    if (!appIcon.isEmpty()) return finish(AppIcon::write(appIcon, &error), error);
    if ((lang != "zh" && lang != "en") || (out.isEmpty() && sheet.isEmpty())) return usage();

    const Language language = lang == "zh" ? Language::Chinese : Language::English;
    if (!sheet.isEmpty())
        return ContactSheet::write(ResourceCatalog(language, preview), sheet) ? 0 : 1;
    return finish(ResourceCatalog(language, preview).write(out, &error), error);
}
