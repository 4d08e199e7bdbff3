// SPDX-License-Identifier: GPL-3.0-or-later
// The motion engine on the simulated bus at 1 Mbaud, as vornakctl holds the line (the writer
// unpaced, the engine's collector the port's receiver), servos at their factory Return Delay Time
// (500 us):
//  - recording: rounds a second per servo for 1, 4 and 6 servos moved by hand; then 6 servos with
//    a USB adapter's 16 ms latency timer, and 6 beside a page (the writer paced, as the GUI's
//    pages keep it). Target: at least 25 rounds a second per servo for 6 servos at 1 Mbaud.
//  - playback: how late each step's SYNC WRITE crossed the (simulated) wire after its time, for a
//    recording of 6 servos at 50 samples a second. Target: a few milliseconds.
// Usage: motion_bench [SECONDS per run, default 3]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CMotionPlayer.h"
#include "CMotionRecorder.h"
#include "CServoCmd.h"
#include "CSimBus.h"
#include "ServoPacket.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
    explicit Bench(size_t servos, std::chrono::milliseconds latency = {}, bool paced = false) {
        std::vector<SimServoConfig> configs;
        for (size_t i = 0; i < servos; ++i) {
            SimServoConfig servo;
            servo.id = static_cast<uint8_t>(i + 1);
            servo.drift = 0;
            servo.hand = SimHandPath::Sine(100 + 20.0 * i, 1000 + 200.0 * i);
            configs.push_back(servo);
        }
        bus = std::make_unique<CSimBus>(configs, 1);
        bus->Start();
        bus->SetLatency(latency);
        port.SetPaced(paced);
        port.SetReceiver(&heard);
        port.SetBaudRate(1000000);
        ok = port.OpenPath(bus->SlavePath()) == 1;
        for (size_t i = 0; i < servos; ++i) ids.push_back(static_cast<uint8_t>(i + 1));
    }
    ~Bench() {
        port.Close();
        port.SetReceiver(nullptr);
        bus->Stop();
    }

    std::unique_ptr<CSimBus> bus;
    CServoCmd port;
    CBusSender sender{&port};
    CAnswerCollector heard;
    MotionLine line{port, sender, heard, {}, std::nullopt};
    std::vector<uint8_t> ids;
    bool ok = false;
};

bool Record(const char* name, Bench& bench, double seconds) {
    CMotionRecorder recorder(bench.line);
    Motion motion;
    const auto duration = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    const auto outcome = recorder.Record({bench.ids, 0, false, true, duration}, {}, motion);
    std::printf("%-34s %2zu servos: %7.1f rounds/s per servo, %7.1f reads/s  %s\n", name,
                bench.ids.size(), outcome.rate, outcome.rate * bench.ids.size(),
                outcome.Ok() ? "" : outcome.text.c_str());
    return outcome.Ok();
}

bool Play(Bench& bench, double seconds) {
    Motion motion;
    motion.ids = bench.ids;
    for (int k = 0; k * 0.02 <= seconds; ++k) {
        MotionSample sample{k * 0.02, {}};
        for (size_t i = 0; i < bench.ids.size(); ++i)
            sample.positions.push_back(312 + (k * (3 + int(i))) % 400);
        motion.samples.push_back(sample);
    }
    CMotionPlayer::Options options;
    options.torqueOn = true;
    options.leadIn = std::chrono::milliseconds(200);
    std::vector<MotionPlan::Step> steps;
    CMotionPlayer player(bench.line);
    const auto outcome = player.Play(motion, options, {},
                                     [&](const MotionPlan::Step& step) { steps.push_back(step); });
    if (!outcome.Ok()) {
        std::printf("playback: %s\n", outcome.text.c_str());
        return false;
    }
    std::vector<SimTraceEntry> wire;
    for (int i = 0; i < 2000 && wire.size() < steps.size(); ++i) {
        wire.clear();
        for (const SimTraceEntry& entry : bench.bus->Trace().Entries())
            if (!entry.fromServos && entry.bytes.size() > 4 &&
                entry.bytes[4] == ServoPacket::kSyncWrite)
                wire.push_back(entry);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (wire.size() != steps.size()) {
        std::printf("playback: %zu SYNC WRITEs on the wire for %zu steps\n", wire.size(),
                    steps.size());
        return false;
    }
    std::vector<double> late;
    for (size_t j = 0; j < steps.size(); ++j)
        late.push_back(std::chrono::duration<double, std::milli>(bench.bus->Trace().Origin() +
                                                                 wire[j].time -
                                                                 (outcome.start + steps[j].due))
                           .count());
    std::sort(late.begin(), late.end());
    std::printf(
        "playback, %zu servos, %zu steps at 50 a second: late on the wire by median %.2f ms, 95 %% "
        "%.2f ms, "
        "most %.2f ms, least %.2f ms\n",
        bench.ids.size(), steps.size(), late[late.size() / 2], late[late.size() * 95 / 100],
        late.back(), late.front());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 3;
    bool ok = true;
    for (size_t servos : {1, 4, 6}) {
        Bench bench(servos);
        ok = bench.ok && Record("recording, the line held alone", bench, seconds) && ok;
    }
    {
        Bench bench(6, std::chrono::milliseconds(16));
        ok = bench.ok && Record("recording, 16 ms latency timer", bench, seconds) && ok;
    }
    {
        Bench bench(6, {}, true);
        ok = bench.ok && Record("recording, writer paced", bench, seconds) && ok;
    }
    {
        Bench bench(6);
        ok = bench.ok && Play(bench, seconds) && ok;
    }
    return ok ? 0 : 1;
}
