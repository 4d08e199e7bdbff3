// SPDX-License-Identifier: GPL-3.0-or-later
// vornak: the servo set-up tool.
#include <QApplication>
#include <QCommandLineParser>
#include <csignal>
#include <cstdio>

#include "CSimulation.h"
#include "CVornakApp.h"
#include "DataFileSearch.h"
#include "ProgramFolders.h"

// Parses the command line, starts the simulated bus when asked, finds the data pack and hands both
// its path and the first-frame option to the application object, whose result becomes the exit
// code. The simulation is declared before the application object, so it is destroyed after it and
// outlasts whatever the window has open on it.
int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);  // a closed output (--trace | head) fails writes, kills nothing
    Q_INIT_RESOURCE(vornak_zh);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornak"));
    QApplication::setApplicationVersion(QStringLiteral(VORNAK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Set up, test and update smart servos on a serial bus.\n"
        "Ports are numbered: COM n is a COMn link in the port directory, else the n-th serial device."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
        QStringLiteral("Run on a simulated servo bus as COM 1: servos 1-4 at 1000000 baud, 5 at 115200, 6 at 57600."));
    const QCommandLineOption trace(QStringLiteral("trace"),
        QStringLiteral("With --simulate: print every packet on the simulated bus."));
    const QCommandLineOption quitAfterFirstFrame(QStringLiteral("quit-after-first-frame"),
        QStringLiteral("Close by itself once the window has painted its first frame (a start-up check)."));
    parser.addOption(simulate);
    parser.addOption(trace);
    parser.addOption(quitAfterFirstFrame);
    // Ends the program itself for --help, --version or an unknown option, so the name, version and
    // options must all be set by now.
    parser.process(application);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr,
                     "vornak: unexpected argument '%s': type the port (a number or a device path) into the port box\n",
                     qPrintable(parser.positionalArguments().first()));
        return 1;
    }

    CSimulation simulation;
    // Without --simulate nothing is started, and --trace alone has no effect because it is read
    // only as an argument of Start.
    if (parser.isSet(simulate) && !simulation.Start(parser.isSet(trace))) {
        std::fprintf(stderr, "vornak: simulated bus: %s\n", simulation.Error().c_str());
        return 1;
    }

    // Searched for only once the options are accepted and the simulated bus, if wanted, is
    // running.
    const std::filesystem::path pack = DataFileSearch::Find(
        DataFileSearch::PackCandidates(ProgramFolders::Program(), ProgramFolders::Data()));
    CVornakApp app;
    return app.InitInstance(QString::fromStdString(pack.string()),
                            parser.isSet(quitAfterFirstFrame));
}
