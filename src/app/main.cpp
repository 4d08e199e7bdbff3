// vornak: the servo set-up tool.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "CVornakApp.h"

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornak"));
    QApplication::setApplicationVersion(QStringLiteral(VORNAK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Set up, test and update smart servos on a serial bus."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(application);

    CVornakApp app;
    return app.InitInstance(QApplication::applicationDirPath() + QStringLiteral("/EnDll.rcc"));
}
