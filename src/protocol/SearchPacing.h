// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>

// The servo search's pacing, shared by the GUI's search thread and `vornakctl scan
// --paced`: the order of the rates, the pings of IDs 0..253 (0..49 queued at once, then one per
// 10 ms step) and the pauses around each rate's reopening of the port.
namespace SearchPacing {

// The order in which the all-rates search tries the rates.
inline constexpr std::array<int, 6> kRates{1000000, 500000, 250000, 115200, 19200, 57600};
// From ID kBurst on, one ping per step of the ID loop.
inline constexpr int kBurst = 50;
inline constexpr int kLastId = 253;
inline constexpr std::chrono::milliseconds kPingStep{10};
// The port's writer starts this long after an open: the pings' pacing starts then.
inline constexpr int kWriterStartMs = 100;
// All rates: before each rate, before closing the port of the rate before, after the last rate.
inline constexpr int kBeforeRateMs = 50;
inline constexpr int kBeforeCloseMs = 900;
inline constexpr int kAfterLastRateMs = 1000;

// Pings IDs 0..253 as the search does. send(id) queues one ping and returns false to stop at
// once; pauseUntil(time point) waits; more() is asked after each step, false ends the loop. Each
// step ends at its own deadline, so the time spent sending is part of the step, not added to it.
template <typename Send, typename PauseUntil, typename More>
void PingEveryId(Send send, PauseUntil pauseUntil, More more) {
    auto due = std::chrono::steady_clock::now();
    for (int id = 0;; ++id) {
        if (!send(id)) break;
        if (id >= kBurst) {
            due += kPingStep;
            pauseUntil(due);
        }
        if (id >= kLastId || !more()) break;
    }
}

}  // namespace SearchPacing
