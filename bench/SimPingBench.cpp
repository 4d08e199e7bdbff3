// SPDX-License-Identifier: GPL-3.0-or-later
// Round trip of a PING on the simulated bus at 1 Mbaud, from writing the 6 command bytes on the
// program's side of the pseudo-terminal to having read the 6 answer bytes: 60 us of command on
// the wire, the Return Delay Time, 60 us of answer, plus the simulator's own overhead and the
// pseudo-terminal's. The counter inside_us is the part inside the simulator: from the end of the
// command on the (modelled) wire to the answer's last byte written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "CSimBus.h"
#include "LineSettings.h"
#include "ServoPacket.h"

namespace {

void PingRoundTrip(benchmark::State& state) {
    SimServoConfig servo;
    servo.drift = 0;
    CSimBus bus({servo});
    if (!bus.Start()) {
        state.SkipWithError(bus.Error().c_str());
        return;
    }
    int fd = ::open(bus.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    LineSettings::Apply(fd, 1000000, 8, LineSettings::kNoParity, LineSettings::kOneStopBit);
    const auto delay = ServoPacket::Build(1, ServoPacket::kWrite,
                                          {ControlTable::kReturnDelayTime, static_cast<uint8_t>(state.range(0))});
    uint8_t answer[64];
    (void)!::write(fd, delay.data(), delay.size());
    ::usleep(20000);
    (void)!::read(fd, answer, sizeof answer);

    const auto ping = ServoPacket::Build(1, ServoPacket::kPing, {});
    for (auto _ : state) {
        (void)!::write(fd, ping.data(), ping.size());
        size_t got = 0;
        while (got < 6) {
            pollfd in{fd, POLLIN, 0};
            if (::poll(&in, 1, 1000) <= 0) {
                state.SkipWithError("no answer");
                break;
            }
            ssize_t n = ::read(fd, answer + got, sizeof answer - got);
            if (n > 0) got += static_cast<size_t>(n);
        }
    }
    ::close(fd);

    // Inside the simulator: from the end of the command on the wire to the answer written.
    auto entries = bus.Trace().Entries();
    double inside = 0;
    int answers = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        if (!entries[i].fromServos || entries[i - 1].fromServos) continue;
        inside += std::chrono::duration<double, std::micro>(entries[i].time - entries[i - 1].time).count();
        ++answers;
    }
    if (answers) state.counters["inside_us"] = inside / answers;
}

}  // namespace

// Return Delay Time 0 (the simulator's overhead alone) and 250 (the factory 500 us).
BENCHMARK(PingRoundTrip)->Arg(0)->Arg(250)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
