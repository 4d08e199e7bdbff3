// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "CServoRequests.h"
#include "CheckReport.h"

// The non-destructive check of one servo, for a production line or a bench, shared by
// `vornakctl check` and the GUI's "Check servos". In order:
//  - ping: it answers at the port's rate (nothing else is checked when it does not);
//  - registers: every register reads, each inside its range (RegisterTable);
//  - alarm: its answer carries no alarm bit;
//  - voltage and temperature: inside the servo's own limits (its limit registers);
//  - move (only when asked, and only for a servo without alarm or values beyond its limits):
//    torque on, a small move inside its angle limits and back (CheckMove), each position
//    reached within a tolerance and a time; then the goal, the torque and the LED as they were.
// It never resets the servo and never writes its ID, rate or any EEPROM register: the move
// writes only torque_enable, led and goal_position, through CRegisterWriter.
//
// Threads: runs on the thread that asks (CServoRequests); the collector's Interrupt ends a wait.
class CServoCheck {
public:
    struct Options {
        bool move = false;
    };

    CServoCheck(CServoRequests& requests, Options options) : m_requests(requests), m_options(options) {}

    ServoCheckReport Check(uint8_t id);

private:
    using Step = CheckStep;
    // The whole control table (RegisterTable::kEnd bytes), none with the reason in *why.
    std::optional<std::vector<uint8_t>> ReadTable(uint8_t id, std::string* why);

    CServoRequests& m_requests;
    Options m_options;
};
