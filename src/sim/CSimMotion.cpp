// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimMotion.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace ControlTable;

// Moves one servo's output by a millisecond per Step and writes the outcome back into its register
// table. Step picks what sets the velocity: a jam, the motor, a hand or free drift, in that order
// of precedence. Report comes last because it needs both the final velocity and its change over
// the step. One generator feeds the drift and the voltage noise, so adding or reordering draws
// changes what a seed produces.
constexpr double kStep = 0.001;             // seconds
constexpr double kUnitsPerSpeed = kPositionsPerSecondPerSpeed;
constexpr double kFullSpeed = 1023 * kUnitsPerSpeed;
constexpr double kAccelerationUnit = 500;   // position units/s² per register unit
constexpr double kMotorAcceleration = 60000;
constexpr double kHeatTimeConstant = 120;   // seconds
constexpr double kHeatAtFullLoad = 60;      // degrees above ambient
constexpr int kNoiseSteps = 100;

double Limit(uint8_t raw) { return raw ? raw * kAccelerationUnit : kMotorAcceleration; }

}  // namespace

CSimMotion::CSimMotion(const SimServoConfig& config, uint64_t seed)
    : m_random(seed),
      m_position(config.position),
      m_temperature(config.ambient),
      m_ambient(config.ambient),
      m_volts(config.volts),
      m_drift(config.drift),
      m_stuck(config.stuck) {
    SetHand(config.hand);
}

void CSimMotion::SetHand(std::optional<SimHandPath> path) {
    m_hand = std::move(path);
    m_handOrigin = m_position;
    m_handSteps = 0;
}

double CSimMotion::Uniform() {
    // The top 53 bits fit a double exactly: 0 to 2^53-1 times 2^-52 gives 0 to just under 2, so
    // the result is at least -1 and below 1.
    return static_cast<double>(m_random() >> 11) * 0x1.0p-52 - 1.0;
}

void CSimMotion::Step(SimTable::Table& table) {
    double before = m_velocity;
    // Counted in torque-on and jammed steps too, so a hand that gets the output back continues at
    // the path's current time, not where it left off.
    if (m_hand) ++m_handSteps;
    if (m_stuck)
        m_velocity = 0;
    else if (table[kTorqueEnable])
        Move(table);
    else if (m_hand)
        FollowHand();
    else
        Drift();
    Report(table, (m_velocity - before) / kStep);
    ++m_steps;
}

// The velocity the drive aims at this step.
double CSimMotion::DrivenVelocity(const SimTable::Table& table) const {
    uint16_t speed = SimTable::Get16(table, kMovingSpeed);
    uint16_t cw = SimTable::Get16(table, kCwAngleLimit), ccw = SimTable::Get16(table, kCcwAngleLimit);
    int magnitude = speed & kMagnitudeMask;
    // Unlike in servo mode below, speed 0 here means standing still.
    if (cw == 0 && ccw == 0) return (speed & kDirectionBit ? -1 : 1) * magnitude * kUnitsPerSpeed;

    double top = (magnitude ? magnitude : 1023) * kUnitsPerSpeed;
    double goal = std::clamp<double>(SimTable::Get16(table, kGoalPosition), std::min(cw, ccw),
                                     std::max(cw, ccw));
    double distance = goal - m_position;
    // This is the highest speed that can still stop in the distance left: 100 units at
    // Deceleration 10 (5000 units/s²) allow 1000 units/s.
    double brake = std::sqrt(2 * Limit(table[kDeceleration]) * std::abs(distance));
    // The last term keeps the wanted speed from passing the goal within one step: 0.5 units away
    // caps it at 500 units/s.
    double wanted = std::min({top, brake, std::abs(distance) / kStep});
    return distance < 0 ? -wanted : wanted;
}

void CSimMotion::Move(const SimTable::Table& table) {
    double target = DrivenVelocity(table);
    // A reversal counts as slowing down: from 500 to -1000 the product is negative, so
    // Deceleration applies until the velocity is no longer opposed to the target.
    bool speedingUp = std::abs(target) > std::abs(m_velocity) && target * m_velocity >= 0;
    double change = (speedingUp ? Limit(table[kAcceleration]) : Limit(table[kDeceleration])) * kStep;
    m_velocity += std::clamp(target - m_velocity, -change, change);
    const double before = m_position;
    m_position += m_velocity * kStep;

    uint16_t cw = SimTable::Get16(table, kCwAngleLimit), ccw = SimTable::Get16(table, kCcwAngleLimit);
    if (cw == 0 && ccw == 0) {
        // fmod keeps the sign of its argument, so 1024 is added first: -0.5 becomes 1023.5.
        m_position = std::fmod(m_position + 1024.0, 1024.0);
        return;
    }
    // Arrived when this step passed the goal: no overshoot. A new goal behind the moving output
    // is not arrived at: the output brakes and turns.
    double goal = SimTable::Get16(table, kGoalPosition);
    if ((before <= goal && m_position > goal) || (before >= goal && m_position < goal)) {
        m_position = goal;
        m_velocity = 0;
    }
    double low = std::min(cw, ccw), high = std::max(cw, ccw);
    if (m_position < low || m_position > high) {
        m_position = std::clamp(m_position, low, high);
        m_velocity = 0;
    }
}

void CSimMotion::Drift() {
    if (m_drift <= 0) {
        m_velocity = 0;
        return;
    }
    // A random walk in velocity: with drift 20 a step adds at most 1 unit/s either way, and the
    // clamp also cuts speed left over from the motor.
    m_velocity = std::clamp(m_velocity + Uniform() * m_drift * 0.05, -m_drift, m_drift);
    m_position += m_velocity * kStep;
    if (m_position < 0 || m_position > 1023) {
        m_position = std::clamp(m_position, 0.0, 1023.0);
        m_velocity = -m_velocity;
    }
}

void CSimMotion::FollowHand() {
    const double position = m_hand->At(static_cast<double>(m_handSteps), m_handOrigin);
    m_velocity = (position - m_position) / kStep;
    m_position = position;
}

void CSimMotion::Report(SimTable::Table& table, double acceleration) {
    // In motor mode a position of 1023.6 rounds to 1024, which the remainder turns into 0.
    int position = static_cast<int>(std::lround(m_position)) % 1024;
    SimTable::Set16(table, kPresentPosition, position);
    SimTable::Set16(table, kPresentSpeed,
                    EncodeSignMagnitude(static_cast<int>(std::lround(m_velocity / kUnitsPerSpeed))));
    m_load = 0;
    if (table[kTorqueEnable]) {
        double effort = std::abs(m_velocity) / kFullSpeed * 150 +
                        std::abs(acceleration) / kMotorAcceleration * 600;
        // While the speed changes, the acceleration gives the sign, so braking reads as load
        // against the motion; at steady speed the velocity gives it.
        double direction = std::abs(acceleration) > 1 ? acceleration : m_velocity;
        int magnitude = std::min(1023, static_cast<int>(std::lround(effort)));
        m_load = direction < 0 ? -magnitude : magnitude;
        const int away = SimTable::Get16(table, kGoalPosition) - position;
        if (m_stuck && away != 0) m_load = away < 0 ? -1023 : 1023;
    }
    SimTable::Set16(table, kPresentLoad, EncodeSignMagnitude(m_load));

    double heat = m_ambient + kHeatAtFullLoad * std::abs(m_load) / 1023.0;
    // Each step closes 1/120000 of the gap: 60 degrees below the target, it adds 0.0005 degrees.
    m_temperature += (heat - m_temperature) * kStep / kHeatTimeConstant;
    table[kPresentTemperature] =
        static_cast<uint8_t>(std::clamp(std::lround(m_temperature), 0L, 255L));
    if (m_steps % kNoiseSteps == 0) m_voltageNoise = static_cast<int>(m_random() % 3) - 1;
    table[kPresentVoltage] =
        static_cast<uint8_t>(std::clamp(std::lround(m_volts * 10) + m_voltageNoise, 0L, 255L));
    table[SimTable::kMoving] = std::abs(m_velocity) > 0.5 ? 1 : 0;
}
