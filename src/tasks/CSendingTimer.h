// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "CBusSender.h"
#include "CPeriodicTimer.h"

// A periodic sender: every period, on a thread of its own, the tick gets the timer's bus handle
// and the timer's State and sends. A tick is a plain function, not a closure, so it can reach
// nothing but those two: no widget, nothing that would make it wait for the UI thread. State holds
// copies taken before Start and atomics the owner writes while it runs (through Shared()).
//
// A tick is skipped while the blocks of the previous one still wait for the writer, so the timer
// never has more than one tick's packets queued however short its period, and the writer's blocks
// are shared in queue order with every other sender. Stop() ends the ticks and drops what the last
// one still has waiting: nothing of this timer reaches the line after the block being written.
template <class State>
class CSendingTimer {
public:
    using Tick = void (*)(CBusSender& bus, const State& state);

    explicit CSendingTimer(Tick tick) : m_tick(tick) {}
    ~CSendingTimer() { Stop(); }
    CSendingTimer(const CSendingTimer&) = delete;
    CSendingTimer& operator=(const CSendingTimer&) = delete;

    // Owner's thread: copies before Start, atomics at any time.
    State& Shared() { return m_state; }
    const State& Shared() const { return m_state; }

    // Starts ticking with its own handle on the bus; a running timer is stopped first.
    void Start(std::chrono::microseconds period, CBusSender bus) {
        Stop();
        m_bus.emplace(std::move(bus));
        m_timer.Start(period, [this] {
            if (m_bus->Waiting() == 0) m_tick(*m_bus, m_state);
        });
    }
    void Stop() {
        m_timer.Stop();
        if (m_bus) m_bus->Drop();
    }
    bool IsRunning() const { return m_timer.IsRunning(); }
    CPeriodicTimer::Timing RunTiming() const { return m_timer.RunTiming(); }

private:
    const Tick m_tick;
    State m_state{};
    std::optional<CBusSender> m_bus;
    CPeriodicTimer m_timer;
};
