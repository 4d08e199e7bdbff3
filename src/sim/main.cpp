// vornak-sim: the simulated servo bus as a program of its own.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "CSimBus.h"
#include "CSimOptions.h"

namespace {

void Print(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Blocks the stop signals in every thread, so that the main thread can wait for them.
sigset_t BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = CSimOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "vornak-sim: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(CSimOptions::Help().c_str(), stdout);
        return 0;
    }

    sigset_t signals = BlockStopSignals();
    CSimBus bus(options->servos, options->seed);
    if (options->trace) bus.Trace().SetSink([](const SimTraceEntry& entry) { Print(entry.Line()); });
    if (!bus.Start()) {
        std::fprintf(stderr, "vornak-sim: %s\n", bus.Error().c_str());
        return 1;
    }
    Print(bus.SlavePath());
    if (options->com) {
        CPortMap map;
        if (!bus.RegisterCom(*options->com, map)) {
            std::perror(("vornak-sim: COM" + std::to_string(*options->com)).c_str());
            return 1;
        }
        Print("COM" + std::to_string(*options->com) + ": " + map.PortDirectory() + "/COM" +
              std::to_string(*options->com));
    }
    if (options->link && !bus.AddLink(*options->link)) {
        std::perror(("vornak-sim: " + *options->link).c_str());
        return 1;
    }
    for (const SimServoConfig& servo : options->servos)
        Print("servo " + std::to_string(servo.id) + " at " + std::to_string(servo.baud) +
              " baud, model " + std::to_string(servo.model) + ", firmware " +
              std::to_string(servo.firmware));

    int signal = 0;
    sigwait(&signals, &signal);
    bus.Stop();
    return 0;
}
