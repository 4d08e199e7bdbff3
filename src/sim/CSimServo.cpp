// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimServo.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ServoPacket.h"
#include "SimFirmwareImage.h"

namespace {

using namespace ControlTable;
using namespace std::chrono_literals;

// Simulates one servo byte by byte. A heard byte goes to the boot loader or to the packet reader;
// a complete command passes through Execute and Run, and the writing instructions end in Write.
// The control table is the state they share: commands change it, the motion fills in its present
// values, and Baud, Id and Conditions are worked out from it on each call, so a change counts at
// once. Advance supplies the time, which steps the motion and runs down the boot wait after a
// power cycle.
constexpr auto kStep = 1ms;
constexpr auto kMostUnstepped = 10s;   // after a longer pause only the last 10 s are simulated
constexpr auto kBootAnswerDelay = 100us;
constexpr double kBaudTolerance = 0.03;
constexpr int kEepromEnd = kTorqueEnable;  // addresses below are kept in EEPROM

// Line speed of a Baud Rate code: 2 Mbit/s / (code + 1), which gives the rates of the code table.
uint32_t CodeBaud(uint8_t code) { return 2000000u / (code + 1u); }

bool ReadOnly(int address) {
    return address <= kFirmwareVersion ||
           (address >= kPresentPosition && address <= SimTable::kMoving);
}

// Largest value of each register that a write may set, by address of its (low) byte.
int Maximum(int address) {
    switch (address) {
        case kId: return 253;
        case kStatusReturnLevel: return kReturnAll;
        case kTorqueEnable:
        case kLed: return 1;
        case kTemperatureLimit: return 150;
        case kCwAngleLimit:
        case kCcwAngleLimit:
        case kMaxTorque:
        case kGoalPosition: return 1023;
        case kMovingSpeed: return kDirectionBit | kMagnitudeMask;
        default: return 255;
    }
}

// Only these registers are range-checked as 16-bit values; Write checks each other register byte
// by byte.
bool IsWord(int address) {
    return address == kCwAngleLimit || address == kCcwAngleLimit || address == kMaxTorque ||
           address == kGoalPosition || address == kMovingSpeed;
}

}  // namespace

CSimServo::CSimServo(const SimServoConfig& config, uint64_t seed)
    : m_motion(config, seed),
      m_bootLoader(config.muteBlock),
      m_broken(config.brokenApplication),
      m_newIdAnswers(config.newIdAnswers),
      m_alarm(config.alarm),
      m_eepromBusy(config.eepromBusyMs) {
    // Needs m_motion to be built already, since the reset ends by stepping it. The configured
    // values then replace the defaults.
    FactoryReset();
    m_table[kModelNumber] = 0;
    m_table[kModelCode] = config.model;
    m_table[kFirmwareVersion] = config.firmware;
    m_table[kId] = config.id;
    m_table[kBaudRate] = BaudToCode(config.baud);
    m_table[kStatusReturnLevel] = std::min<uint8_t>(config.returnLevel, kReturnAll);
    SetPosition(config.position);
    // Last, so that a preset wins over everything set above. Presets bypass the checks in Write
    // and may set read-only registers too.
    for (auto [address, value] : config.presets) m_table[address] = value;
}

void CSimServo::FactoryReset() {
    // Model code and firmware describe the device, not its settings, so they are carried across
    // the fill.
    const uint8_t model = m_table[kModelCode], firmware = m_table[kFirmwareVersion];
    m_table.fill(0);
    m_table[kModelCode] = model;
    m_table[kFirmwareVersion] = firmware;
    m_table[kId] = 1;
    m_table[kBaudRate] = 1;  // 1000000
    m_table[kReturnDelayTime] = 250;  // 500 us
    SimTable::Set16(m_table, kCcwAngleLimit, 1023);
    m_table[kTemperatureLimit] = 80;
    m_table[kLowVoltageLimit] = 60;
    m_table[kHighVoltageLimit] = 140;
    SimTable::Set16(m_table, kMaxTorque, 1023);
    m_table[kStatusReturnLevel] = kReturnAll;
    m_table[kAlarmLed] = kErrOverload | kErrOverheating;
    m_table[kAlarmShutdown] = kErrOverload | kErrOverheating;
    PowerUpRam();
}

void CSimServo::PowerUpRam() {
    // Everything from torque enable upwards is RAM; the EEPROM registers below it keep their
    // values.
    std::fill(m_table.begin() + kTorqueEnable, m_table.end(), 0);
    m_table[kCcwComplianceMargin] = 1;
    m_table[kCwComplianceMargin] = 1;
    m_table[kCwComplianceSlope] = 32;
    m_table[kCcwComplianceSlope] = 32;
    m_registered.clear();
    m_angleError = false;
    m_motion.Step(m_table);  // fills the present values
    // Must follow the step: the fill zeroed the present position, so an earlier copy would make 0
    // the goal.
    SimTable::Set16(m_table, kGoalPosition, SimTable::Get16(m_table, kPresentPosition));
}

uint32_t CSimServo::Baud() const {
    return m_inBootLoader || m_bootWaitLeft.count() > 0 ? CSimBootLoader::kBaud : CodeBaud(m_table[kBaudRate]);
}

void CSimServo::PowerCycle() {
    m_inBootLoader = false;
    m_reader.Break();
    m_bootLoader.Break();
    PowerUpRam();
    m_bootWaitLeft = kBootWait;
}

bool CSimServo::Hears(uint32_t lineSpeed) const {
    double own = Baud();
    // The margin is relative to the servo's own rate. Code 34 gives 57142, so up to 1714 either
    // way is accepted and a line at 57600, 458 away, is heard.
    return std::abs(lineSpeed - own) <= own * kBaudTolerance;
}

void CSimServo::OnNoise() {
    // Both receivers are reset, so it does not matter which of them was in use.
    m_reader.Break();
    m_bootLoader.Break();
}

std::optional<CSimServo::Reply> CSimServo::OnByte(uint8_t byte) {
    // Cleared on every byte, so that a busy time belongs only to the command which that very byte
    // completed.
    m_busyPending = std::chrono::milliseconds(0);
    if (m_bootWaitLeft.count() > 0) {
        // While waiting, any other byte is dropped and the wait runs on. The request itself falls
        // through to the boot loader below, which produces the answer.
        if (byte != CSimBootLoader::kDownloadRequest) return std::nullopt;
        m_bootWaitLeft = std::chrono::nanoseconds(0);
        m_inBootLoader = true;
        m_bootLoader.Enter();
    }
    if (m_inBootLoader) {
        std::vector<uint8_t> answer = m_bootLoader.OnByte(byte);
        // The answer is already taken, so the reply to the final byte survives the return to the
        // application.
        if (m_bootLoader.Finished()) LeaveBootLoader();
        if (answer.empty()) return std::nullopt;
        return Reply{std::move(answer), kBootAnswerDelay};
    }
    if (m_broken) return std::nullopt;  // its application hangs
    if (auto command = m_reader.OnByte(byte)) return Execute(*command);
    return std::nullopt;
}

void CSimServo::LeaveBootLoader() {
    m_inBootLoader = false;
    // Only a stored image mends a broken application; leaving without one keeps it broken.
    if (m_bootLoader.Stored()) m_broken = false;
    if (auto header = SimFirmwareImage::Parse(m_bootLoader.KeptImage())) {
        m_table[kModelCode] = header->model;
        m_table[kFirmwareVersion] = header->firmware;
    }
}

std::optional<CSimServo::Reply> CSimServo::Execute(const CSimPacketReader::Command& command) {
    // Taken before Run, which may change the ID through a write or a reset.
    const uint8_t id = Id();
    const bool broadcast = command.id == ServoPacket::kBroadcastId;
    if (command.id != id && !broadcast) return std::nullopt;

    std::vector<uint8_t> parameters;
    // A packet with a bad checksum is never run; its only command error is the checksum bit.
    uint8_t error = command.checksumOk ? Run(command, parameters) : kErrChecksum;
    if (command.checksumOk && command.instruction == ServoPacket::kBoot) {
        m_inBootLoader = true;
        m_bootLoader.Enter();
    }

    // Read after Run, so a command that changes the level is itself answered by the new level.
    const uint8_t level = m_table[kStatusReturnLevel];
    bool answer = command.instruction == ServoPacket::kPing ||
                  (!broadcast && (level == kReturnAll ||
                                  (level == kReturnRead && command.instruction == ServoPacket::kRead)));
    if (!answer) return std::nullopt;
    // Also after Run: a write that moves a limit is judged by the new limit in its own answer.
    error |= Conditions();
    const bool wrote = command.instruction == ServoPacket::kWrite ||
                       command.instruction == ServoPacket::kAction;
    const uint8_t answerId = m_newIdAnswers && wrote ? Id() : id;
    return Reply{ServoPacket::Build(answerId, error, parameters),
                 std::chrono::microseconds(2 * m_table[kReturnDelayTime])};
}

uint8_t CSimServo::Run(const CSimPacketReader::Command& command, std::vector<uint8_t>& parameters) {
    std::span<const uint8_t> p = command.parameters;
    switch (command.instruction) {
        case ServoPacket::kPing:
            return 0;
        case ServoPacket::kRead:
            // The sum is computed as int, so 200 + 100 is 300 and cannot wrap round to a small
            // address.
            if (p.size() != 2 || p[0] + p[1] > SimTable::kSize) return kErrRange;
            parameters.assign(m_table.begin() + p[0], m_table.begin() + p[0] + p[1]);
            return 0;
        case ServoPacket::kWrite:
            return Write(p, true);
        case ServoPacket::kRegWrite: {
            // Checked but not applied. A refused REG WRITE leaves an earlier registered one
            // waiting.
            uint8_t error = Write(p, false);
            if (error == 0) {
                m_registered.assign(p.begin(), p.end());
                m_table[SimTable::kRegistered] = 1;
            }
            return error;
        }
        case ServoPacket::kAction: {
            if (m_registered.empty()) return kErrInstruction;
            // Checked again, because the angle limits may have changed since the REG WRITE. The
            // registered write is used up even if it is refused now.
            uint8_t error = Write(m_registered, true);
            m_registered.clear();
            m_table[SimTable::kRegistered] = 0;
            return error;
        }
        case ServoPacket::kReset:
            FactoryReset();
            return 0;
        case ServoPacket::kBoot:
            // Execute switches to the boot loader after this returns.
            return 0;
        case ServoPacket::kSyncWrite:
            return SyncWrite(p);
        default:
            return kErrInstruction;
    }
}

// SYNC WRITE: start address, data length L, then per servo its ID and L bytes.
uint8_t CSimServo::SyncWrite(std::span<const uint8_t> p) {
    // Each block takes L + 1 bytes: with L = 2, two servos need 2 + 2 * 3 = 8 bytes. A list that
    // does not divide evenly is refused whole.
    if (p.size() < 2 || p[1] == 0 || (p.size() - 2) % (p[1] + 1u) != 0) return kErrRange;
    for (size_t at = 2; at < p.size(); at += p[1] + 1u) {
        if (p[at] != Id()) continue;
        // Rebuilt as start address plus data, the layout Write expects. Only the first block with
        // this servo's ID counts.
        std::vector<uint8_t> write{p[0]};
        write.insert(write.end(), p.begin() + at + 1, p.begin() + at + 1 + p[1]);
        return Write(write, true);
    }
    return 0;
}

uint8_t CSimServo::Write(std::span<const uint8_t> write, bool apply) {
    if (write.size() < 2 || write[0] + write.size() - 1 > SimTable::kSize) return kErrRange;
    const int start = write[0];
    const int end = start + static_cast<int>(write.size()) - 1;  // one past the last address
    // All checks run on a copy, so a refused write changes no register, not even those before the
    // bad one.
    SimTable::Table table = m_table;
    std::copy(write.begin() + 1, write.end(), table.begin() + start);
    for (int address = start; address < end; ++address) {
        if (ReadOnly(address)) return kErrRange;
        // A write may touch just one byte of a word; the other byte then comes from the present
        // table. Writing 4 to the high byte of the goal gives at least 1024 and is refused.
        int base = IsWord(address - 1) ? address - 1 : address;  // the high byte of a word
        int value = IsWord(base) ? SimTable::Get16(table, static_cast<uint8_t>(base)) : table[base];
        if (value > Maximum(base)) return kErrRange;
    }
    // True if the write touches either byte of the goal.
    const bool goalWritten = start <= kGoalPosition + 1 && end > kGoalPosition;
    if (goalWritten) {
        // Limits come from the copy, so one write that sets both limits and goal is checked
        // against the new limits.
        uint16_t cw = SimTable::Get16(table, kCwAngleLimit), ccw = SimTable::Get16(table, kCcwAngleLimit);
        uint16_t goal = SimTable::Get16(table, kGoalPosition);
        // With both limits 0 there is no position range, and any goal up to 1023 passes.
        bool motorMode = cw == 0 && ccw == 0;
        if (!motorMode && (goal < std::min(cw, ccw) || goal > std::max(cw, ccw))) {
            // The error then stands in Conditions until a goal is accepted or the RAM registers
            // are reset. A REG WRITE only reports it.
            if (apply) m_angleError = true;
            return kErrAngle;
        }
    }
    if (!apply) return 0;
    m_table = table;
    // The start address decides: a write that begins in EEPROM and runs on into RAM counts too.
    if (start < kEepromEnd) m_busyPending = m_eepromBusy;
    if (goalWritten) {
        m_angleError = false;
        // Comes after the table is stored, so a write that covers both torque enable and the goal
        // ends with torque on.
        m_table[kTorqueEnable] = 1;  // a new goal drives the output
    }
    return 0;
}

uint8_t CSimServo::Conditions() const {
    uint8_t conditions = m_angleError ? kErrAngle : 0;
    int volts = m_table[kPresentVoltage];
    if (volts < m_table[kLowVoltageLimit] || volts > m_table[kHighVoltageLimit])
        conditions |= kErrVoltage;
    if (m_table[kPresentTemperature] > m_table[kTemperatureLimit]) conditions |= kErrOverheating;
    // The load is signed, so its magnitude is compared with the limit.
    if (std::abs(m_motion.Load()) > SimTable::Get16(m_table, kMaxTorque)) conditions |= kErrOverload;
    return conditions | m_alarm;
}

std::chrono::milliseconds CSimServo::TakeEepromBusy() {
    return std::exchange(m_busyPending, std::chrono::milliseconds(0));
}

bool CSimServo::LedLit() const {
    return m_table[kLed] != 0 || (Conditions() & m_table[kAlarmLed]) != 0;
}

void CSimServo::SetPosition(uint16_t position) {
    m_motion.SetPosition(std::min<uint16_t>(position, 1023));
    // Refreshes the present values at once instead of at the next Advance.
    m_motion.Step(m_table);
}

void CSimServo::Advance(std::chrono::nanoseconds elapsed) {
    if (m_bootWaitLeft.count() > 0) m_bootWaitLeft = std::max(m_bootWaitLeft - elapsed, std::chrono::nanoseconds(0));
    // The remainder below one step is kept: 2.7 ms runs two steps and leaves 0.7 ms for the next
    // call. The cap bounds one call to 10000 steps.
    m_unstepped = std::min<std::chrono::nanoseconds>(m_unstepped + elapsed, kMostUnstepped);
    for (; m_unstepped >= kStep; m_unstepped -= kStep) {
        m_motion.Step(m_table);
        // Checked after every step, so torque switched on again while the condition stands lasts
        // one step at most.
        if (Conditions() & m_table[kAlarmShutdown]) m_table[kTorqueEnable] = 0;
    }
}
