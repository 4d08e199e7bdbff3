// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckMove.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "ControlTable.h"
#include "HealthTexts.h"
#include "RegisterTable.h"
#include "UserText.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Result = CheckStep::Result;
using UserText::Format;
using namespace ControlTable;

// Position units a second per moving_speed unit: 0.111 rpm, 1024 units for 300 degrees.
constexpr double kUnitsPerSecond = 2.27;
// Pause between two position reads, which keeps the wait from filling the line with requests. An
// arrival can be noticed later by about this much.
constexpr auto kPollPause = 20ms;

const RegisterTable::Register& Reg(uint8_t address) { return *RegisterTable::ByAddress(address); }

// from is the address that the first byte of bytes was read from, so the offset is address - from.
// It must not exceed address: a negative offset would turn into a huge one in subspan.
int Value(const std::vector<uint8_t>& bytes, uint8_t address, uint8_t from = 0) {
    return RegisterTable::ValueOf(Reg(address), std::span(bytes).subspan(address - from));
}

const CServoRequests::Report kQuiet = [](CServoRequests::Fault, const std::string&) {};

}  // namespace

// Only a reference to table is kept, so the caller's table has to outlive this object. The move
// changes no rate, so the writer's rate callback just gives a reason and refuses.
CheckMove::CheckMove(CServoRequests& requests, uint8_t id, const std::vector<uint8_t>& table)
    : m_requests(requests),
      m_writer(requests,
               [](uint32_t, std::string* why) {
                   *why = UserText::Pick(HealthTexts::kNoRateChange);
                   return false;
               }),
      m_id(id),
      m_table(table) {}

bool CheckMove::Apply(std::vector<Write> writes, std::string* why) {
    const CRegisterWriter::Outcome outcome =
        m_writer.Apply(m_id, std::move(writes), kQuiet, Value(m_table, kStatusReturnLevel));
    if (!outcome.Ok()) *why = outcome.text;
    return outcome.Ok();
}

// The 2000.0 is twice the travel time, in milliseconds. At speed 100 the servo makes 227 units a
// second, so 40 units give 352 ms and the whole allowance is 1352 ms. Speed 0 is taken as the
// highest magnitude, which also avoids a division by zero.
std::chrono::milliseconds CheckMove::Allowed(int distance) const {
    const int speed = Value(m_table, kMovingSpeed) & kMagnitudeMask;
    const double perSecond = (speed ? speed : kMagnitudeMask) * kUnitsPerSecond;
    return kBaseTime + std::chrono::milliseconds(static_cast<int64_t>(2000.0 * distance / perSecond));
}

// A failed read does not end the wait; it is tried again until the deadline. For goal 540 a
// reading of 531 counts as reached (9 off), 529 does not (11 off).
std::optional<std::chrono::duration<double>> CheckMove::Reach(int goal, int* at) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + Allowed(kDistance);
    for (;;) {
        if (auto bytes = m_requests.ReadBytes(m_id, kPresentPosition, 2, kQuiet)) {
            *at = Value(*bytes, kPresentPosition, kPresentPosition);
            if (std::abs(*at - goal) <= kTolerance) return Clock::now() - start;
        }
        // Tested after the read, so the position is asked for at least once, however late the
        // thread gets to run.
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kPollPause);
    }
}

// Takes the old values from the table read before the move. Success means more than accepted
// writes: the three registers must also read back equal.
bool CheckMove::Restore(std::string* why) {
    const int goal = Value(m_table, kGoalPosition), torque = Value(m_table, kTorqueEnable);
    const int led = Value(m_table, kLed);
    // The goal first: writing a goal turns the torque on.
    if (!Apply({{&Reg(kGoalPosition), goal}, {&Reg(kTorqueEnable), torque}, {&Reg(kLed), led}}, why)) return false;
    // One read from the torque register through both bytes of the goal. The LED register has to
    // lie between them for the loop below to find it.
    auto now = m_requests.ReadBytes(m_id, kTorqueEnable, kGoalPosition + 2 - kTorqueEnable, kQuiet);
    if (!now) {
        *why = UserText::Pick(HealthTexts::kMoveLost);
        return false;
    }
    for (uint8_t address : {kGoalPosition, kTorqueEnable, kLed}) {
        const int was = Value(m_table, address), is = Value(*now, address, kTorqueEnable);
        if (was != is) {
            *why = Format(UserText::Pick(HealthTexts::kRegisterChanged), std::string(Reg(address).name).c_str(), is, was);
            return false;
        }
    }
    return true;
}

// The two skips return before anything is written, so they need no Restore; every later path goes
// through it.
CheckMove::Outcome CheckMove::Run() {
    const int cw = Value(m_table, kCwAngleLimit), ccw = Value(m_table, kCcwAngleLimit);
    if (cw == 0 && ccw == 0) return {Result::kSkipped, UserText::Pick(HealthTexts::kMoveWheel)};
    const int low = std::min(cw, ccw), high = std::max(cw, ccw);
    // An output standing outside the limits is treated as standing at the nearer one, so both
    // goals written stay inside.
    const int start = std::clamp(Value(m_table, kPresentPosition), low, high);
    int target = start + kDistance;
    // With limits 0 and 1023, start 500 gives target 540; start 1000 gives 1040, too high, so 960.
    // With limits 100 and 130, start 110 gives 150, then 70, and the move is skipped.
    if (target > high) target = start - kDistance;
    if (target < low) return {Result::kSkipped, Format(UserText::Pick(HealthTexts::kMoveNoRoom), low, high, kDistance)};

    // The result starts as kFailed, so the failing branches below set only the text.
    Outcome outcome;
    std::string why;
    int at = -1;
    const double allowed = std::chrono::duration<double>(Allowed(kDistance)).count();
    auto missed = [&](int goal) {
        return at < 0 ? std::string(UserText::Pick(HealthTexts::kMoveLost))
                      : Format(UserText::Pick(HealthTexts::kMoveMissed), goal, allowed, at, kTolerance);
    };
    // Each stage runs only if the one before succeeded, and the first failure decides the text.
    if (!Apply({{&Reg(kTorqueEnable), 1}, {&Reg(kLed), 1}, {&Reg(kGoalPosition), target}}, &why)) {
        outcome.text = Format(UserText::Pick(HealthTexts::kMoveWriteFailed), why.c_str());
    } else if (auto there = Reach(target, &at); !there) {
        outcome.text = missed(target);
    } else if (!Apply({{&Reg(kGoalPosition), start}}, &why)) {
        outcome.text = Format(UserText::Pick(HealthTexts::kMoveWriteFailed), why.c_str());
    } else if (auto back = Reach(start, &at); !back) {
        outcome.text = missed(start);
    } else {
        outcome = {Result::kPassed,
                   Format(UserText::Pick(HealthTexts::kMoved), start, target, start, kTolerance, there->count(), back->count())};
    }
    // Outside the chain above, so it also runs after a failed write or a missed position. A move
    // that passed still becomes a failure here when the old state did not come back, and the
    // reason is appended to the text.
    if (!Restore(&why)) {
        outcome.result = Result::kFailed;
        outcome.text += (outcome.text.empty() ? "" : "; ") + Format(UserText::Pick(HealthTexts::kNotRestored), why.c_str());
    }
    return outcome;
}
