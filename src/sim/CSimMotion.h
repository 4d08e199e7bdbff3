// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "SimServoConfig.h"
#include "SimTable.h"

// The physics of one simulated servo, stepped in fixed 1 ms steps so that a run is reproducible
// from its seed. Each step reads the drive registers and writes Present Position, Speed, Load,
// Voltage and Temperature and the Moving flag.
//
// Units: one Moving Speed unit is 2.27 position units per second (0.111 rpm with 1024 units for
// 300 degrees); Moving Speed 0 means full speed (1023). Acceleration and Deceleration count
// 500 position units/s² each; 0 leaves only the motor's own limit of 60000 units/s².
//  - Servo mode: the output runs toward Goal Position, braking in time at the Deceleration, and
//    stays within the angle limits.
//  - Motor mode (both angle limits 0): it turns endlessly at Moving Speed, bit 10 = backwards,
//    the position wrapping 1023 -> 0.
//  - Torque off: the output is free; it wanders slowly (up to the drift rate) as if turned by
//    hand, and SetPosition() puts it anywhere. With a hand path (SetHand, SimServoConfig::hand)
//    it follows the path instead, the path's time running on from the moment it was given,
//    torque on or off; with torque on the motor holds the output and the hand gives way.
//  - Load follows acceleration and speed (and is 0 with torque off); the temperature creeps
//    toward ambient + 60 °C × load/1023 with a time constant of two minutes; the voltage reads
//    the supply voltage ±0.1 V, drawn anew every 100 ms.
//  - Stuck (a jammed output): it never moves; with torque on and the goal away from it the load
//    reads full toward the goal.
class CSimMotion {
public:
    CSimMotion(const SimServoConfig& config, uint64_t seed);

    void Step(SimTable::Table& table);
    void SetPosition(double position) { m_position = position; }
    // A hand takes the output now, from where it is (none: lets go; the drift goes on).
    void SetHand(std::optional<SimHandPath> path);
    void SetVolts(double volts) { m_volts = volts; }
    // Present Load as a signed magnitude.
    int Load() const { return m_load; }

private:
    double Uniform();  // -1 .. 1
    double DrivenVelocity(const SimTable::Table& table) const;
    void Move(const SimTable::Table& table);
    void Drift();
    void FollowHand();
    void Report(SimTable::Table& table, double acceleration);

    std::mt19937_64 m_random;
    double m_position;
    double m_velocity = 0;  // position units per second, + = toward higher positions
    double m_temperature;
    double m_ambient;
    double m_volts;
    double m_drift;
    bool m_stuck;
    int m_load = 0;
    int m_voltageNoise = 0;  // in 0.1 V
    int m_steps = 0;
    std::optional<SimHandPath> m_hand;
    double m_handOrigin = 0;  // where the hand took the output
    int64_t m_handSteps = 0;  // milliseconds since then
};
