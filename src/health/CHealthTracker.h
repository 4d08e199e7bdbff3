// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "CLinkStatistics.h"
#include "HealthAlert.h"
#include "MonitorRow.h"
#include "ServoHealth.h"

// The servos' health from the packet monitor's rows: every answer a page, a window or the command
// line drew passes the monitor, and its error byte, and the temperature, voltage and load of a
// READ that covered them, are counted for its servo (ServoHealth); time-outs and checksum errors
// come from the monitor's link statistics (a reset of those does not lose what was counted).
//
// An alert is raised once per servo and condition: each alarm bit (voltage, angle, overheating,
// overload) in an answer, a temperature above or a voltage outside a limit the user set. It is not
// raised again for that servo and condition until the health is cleared or the limits change,
// however often the condition comes and goes: the table shows that.
//
// Memory: one record per ID (at most 254) and at most one alert per servo and condition waiting,
// however long the line is watched.
//
// Threads: none of its own and no lock; CHealthWatch gives it to two threads.
class CHealthTracker {
public:
    // The rows of one poll, and the statistics after it; true when a servo's health changed.
    bool Take(const std::vector<MonitorRow>& rows, const CLinkStatistics& statistics);
    // true when the row was an answer (its servo's health changed).
    bool Take(const MonitorRow& row);
    // true when time-outs or checksum errors were added.
    bool TakeStatistics(const CLinkStatistics& statistics);

    // New limits: alerts for them are raised anew.
    void SetLimits(const HealthLimits& limits);
    const HealthLimits& Limits() const { return m_limits; }
    // Forgets every servo and alert (the user clears the table).
    void Clear();

    // Every servo seen, worst first: by severity, then by the problems counted, then by ID.
    std::vector<ServoHealth> Servos() const;
    // The alerts raised since the last call, in order.
    std::vector<HealthAlert> TakeAlerts();

private:
    // One flag per alert condition of a servo: bits 0..7 the error bits, then these.
    enum Condition : uint8_t { kHot = 8, kLow = 9, kHigh = 10 };
    ServoHealth& Servo(uint8_t id);
    void TakeValues(ServoHealth& servo, const MonitorRow& row);
    void CheckLimits(ServoHealth& servo);
    void Raise(ServoHealth& servo, Condition condition, HealthAlert alert);
    ServoHealth::Severity SeverityOf(const ServoHealth& servo) const;

    std::map<uint8_t, ServoHealth> m_servos;
    std::array<uint16_t, 256> m_raised{};  // per ID, by Condition
    struct Counted {
        uint64_t timeouts = 0, checksumErrors = 0;
    };
    std::map<uint8_t, Counted> m_counted;  // the statistics last seen
    HealthLimits m_limits;
    std::vector<HealthAlert> m_alerts;
    ServoHealth::WallClock m_now{};  // the wall clock of the latest row
};
