// vornak: the servo set-up tool.
#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "CPortMap.h"
#include "CSimBus.h"
#include "CSimOptions.h"
#include "CVornakApp.h"

namespace {

// The simulated bus in-process, as COM 1 of a port directory of this run's own (so that a
// vornak-sim registered in the user's port directory is left alone).
struct Simulation {
    QTemporaryDir ports;
    std::unique_ptr<CSimBus> bus;

    bool Start(bool trace) {
        if (!ports.isValid()) return false;
        qputenv("VORNAK_PORT_DIR", ports.path().toLocal8Bit());
        bus = std::make_unique<CSimBus>(CSimOptions::DefaultServos());
        if (trace)
            bus->Trace().SetSink([](const SimTraceEntry& entry) {
                std::printf("%s\n", entry.Line().c_str());
                std::fflush(stdout);
            });
        if (!bus->Start()) {
            std::fprintf(stderr, "vornak: simulated bus: %s\n", bus->Error().c_str());
            return false;
        }
        return bus->RegisterCom(1, CPortMap());
    }
};

}  // namespace

int main(int argc, char* argv[]) {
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
    parser.addOption(simulate);
    parser.addOption(trace);
    parser.process(application);

    Simulation simulation;
    if (parser.isSet(simulate) && !simulation.Start(parser.isSet(trace))) return 1;

    CVornakApp app;
    int result = app.InitInstance(QApplication::applicationDirPath() + QStringLiteral("/EnDll.rcc"));
    if (simulation.bus) simulation.bus->Stop();
    return result;
}
