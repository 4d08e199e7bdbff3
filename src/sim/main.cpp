// SPDX-License-Identifier: GPL-3.0-or-later
// vornak-sim: the simulated servo bus as a program of its own.
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CSimBus.h"
#include "CSimOptions.h"

namespace {

// A reader of the output that went away (`vornak-sim --trace | head`) ends the program as a stop
// signal does, so that it removes its links on the way out. Writes then fail with EPIPE instead
// of killing the program (SIGPIPE is ignored).
void Print(const std::string& line) {
    if (std::fputs((line + "\n").c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        if (errno == EPIPE) ::kill(::getpid(), SIGTERM);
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

// Until a stop signal comes, or the reader of a piped output goes away (the pipe reports an error
// even while the bus prints nothing).
void WaitForStop(const sigset_t& signals) {
    const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    struct stat out {};
    const bool piped =
        ::fstat(STDOUT_FILENO, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
    if (signalFd < 0) {
        int signal = 0;
        sigwait(&signals, &signal);
        return;
    }
    pollfd fds[2] = {{signalFd, POLLIN, 0}, {piped ? STDOUT_FILENO : -1, 0, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    ::close(signalFd);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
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
    if (options->version) {
        std::puts("vornak-sim " VORNAK_VERSION);
        return 0;
    }

    sigset_t signals = BlockStopSignals();
    CSimBus bus(options->servos, options->seed);
    bus.SetEcho(options->echo);
    bus.SetLatency(options->latency);
    bus.SetCorruption(options->corruptOneIn);
    if (options->trace) bus.Trace().SetSink([](const SimTraceEntry& entry) { Print(entry.Line()); });
    if (!bus.Start()) {
        std::fprintf(stderr, "vornak-sim: %s\n", bus.Error().c_str());
        return 1;
    }
    Print(bus.SlavePath());
    if (options->com) {
        const std::string com = "COM" + std::to_string(*options->com);
        CPortMap map;
        if (!bus.RegisterCom(*options->com, map)) {
            const std::string problem = map.PortDirectoryProblem();
            std::fprintf(stderr, "vornak-sim: %s: %s\n", com.c_str(),
                         problem.empty() ? std::strerror(errno) : problem.c_str());
            return 1;
        }
        Print(com + ": " + map.PortDirectory() + "/" + com);
    }
    if (options->link && !bus.AddLink(*options->link)) {
        if (errno == EEXIST)
            std::fprintf(stderr, "vornak-sim: %s: exists (another simulator's link?): remove it or choose another path\n",
                         options->link->c_str());
        else
            std::perror(("vornak-sim: " + *options->link).c_str());
        return 1;
    }
    std::string line;  // the adapter and the line, when they are not the plain ones
    if (options->echo) line += ", echo";
    if (options->latency.count() > 0)
        line += ", latency " + std::to_string(options->latency.count()) + " ms";
    if (options->corruptOneIn > 0)
        line += ", 1 byte in " + std::to_string(options->corruptOneIn) + " corrupted";
    if (!line.empty()) Print("line: " + line.substr(2));
    for (const SimServoConfig& servo : options->servos)
        Print("servo " + std::to_string(servo.id) + " at " + std::to_string(servo.baud) +
              " baud, model " + std::to_string(servo.model) + ", firmware " +
              std::to_string(servo.firmware));

    WaitForStop(signals);
    bus.Stop();
    return 0;
}
