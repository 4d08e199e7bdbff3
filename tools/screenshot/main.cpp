// vornak-shot: renders Vornak's main window off screen into a PNG, for the README and for
// checking the look without a display.
//   vornak-shot OUT.png [--page N] [--chinese]
// --page shows page N (1 Control, 2 Demo, 3 Limit, 4 Curve, 6 Download, 7 Version);
// --chinese renders with the program's own resources instead of the English pack.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "CResourceModule.h"
#include "CVornakDlg.h"

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG file to write"));
    parser.addOption({QStringLiteral("page"), QStringLiteral("Page to show"), QStringLiteral("n"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("chinese"), QStringLiteral("Use the program's own resources")});
    parser.addHelpOption();
    parser.process(app);
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);

    if (!parser.isSet(QStringLiteral("chinese")))
        CResourceModule::Current().LoadPack(QStringLiteral(VORNAK_PACK));
    CVornakDlg dialog;
    dialog.show();
    dialog.SwitchPage(parser.value(QStringLiteral("page")).toInt());
    QApplication::processEvents();
    QString out = parser.positionalArguments().first();
    if (!dialog.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
