// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the reader hands received bytes on one at a time, in order, from a pseudo-terminal
// flood. A saturated 1 Mbaud bus carries 100,000 bytes/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "CPortMap.h"
#include "CPseudoTerminal.h"
#include "CSerialCom.h"

namespace {

// Floods a pseudo-terminal with a repeating 0 to 255 byte pattern and times how long the port's
// reader takes to deliver it through OnReceiveByte. The benchmark thread writes to the master end,
// then spins on the shared received counter until the whole flood has arrived. A fresh port for
// each iteration restarts the counters, and with them the expected pattern, at zero.
class CountingCom : public CSerialCom {
public:
    // Closes here because the override and both counters are already gone once the base destructor
    // runs.
    ~CountingCom() override { Close(); }
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> outOfOrder{0};

protected:
    void OnReceiveByte(const uint8_t* byte) override {
        uint64_t n = received.load(std::memory_order_relaxed);
        // The running count's low 8 bits are the expected value: byte 257 has n = 256 and must be
        // 0.
        if (*byte != static_cast<uint8_t>(n)) outOfOrder.fetch_add(1, std::memory_order_relaxed);
        // Release pairs with the acquire in the waiting loop, so a full count also makes earlier
        // outOfOrder updates visible.
        received.store(n + 1, std::memory_order_release);
    }
};

void BM_ReaderFlood(benchmark::State& state) {
    const size_t total = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> flood(total);
    for (size_t i = 0; i < total; ++i) flood[i] = static_cast<uint8_t>(i);

    CPseudoTerminal pty;
    std::string dir = std::filesystem::temp_directory_path() / "vornak-bench-ports";
    CPortMap map(dir, "/nonexistent", [](const std::string&) { return false; });
    map.Register(1, pty.SlavePath());

    for (auto _ : state) {
        CountingCom com;
        com.SetPortMap(map);
        com.SetBaudRate(1000000);
        if (!com.Open(1)) {
            state.SkipWithError(com.LastError().c_str());
            return;
        }
        auto start = std::chrono::steady_clock::now();
        size_t written = 0;
        while (written < total) {
            ssize_t n = ::write(pty.MasterFd(), flood.data() + written, total - written);
            // A failed or empty write leaves the offset alone and is retried.
            if (n > 0) written += static_cast<size_t>(n);
            else std::this_thread::yield();
        }
        while (com.received.load(std::memory_order_acquire) < total) std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (com.outOfOrder.load() != 0) state.SkipWithError("bytes out of order");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReaderFlood)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
