// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "CSimBootLoader.h"
#include "CSimMotion.h"
#include "CSimPacketReader.h"
#include "SimServoConfig.h"
#include "SimTable.h"

// One simulated servo: its control table, the command packets it hears at its own baud rate,
// its answers, its motion, and its boot loader. Not thread-safe: the bus serialises access.
//
// Answers: PING always (also to the broadcast ID); READ with Status Return Level 1 or 2; every
// other instruction with level 2 only. A broadcast is executed but answered only for PING. The
// answer carries the ID the servo had when the command arrived, so a new ID or baud rate takes
// effect after it — except that a servo configured with newIdAnswers answers a WRITE or ACTION
// that changed its ID from the new ID. The error byte holds the command's own errors (checksum,
// instruction, out of range, angle) and the standing conditions (voltage, overheating, overload,
// angle, and the alarm bits set for the servo).
//
// A servo whose application is broken (SimServoConfig::brokenApplication) hears its rate but
// answers nothing: BOOT cannot reach its boot loader. After a power cycle every servo's boot
// loader first waits kBootWait at its own rate for a download request ('d'); one that comes keeps
// it there (answered 'C'), else the application starts. An upload that stores an image mends a
// broken application.
//
// A servo configured with an EEPROM busy time reports it after each command that wrote the
// EEPROM area (addresses 0..23: WRITE, ACTION of a REG WRITE, its own block of a SYNC WRITE);
// the bus keeps it deaf for that long.
class CSimServo {
public:
    struct Reply {
        std::vector<uint8_t> bytes;
        std::chrono::nanoseconds delay;  // after the last byte of the command
    };

    // How long the boot loader waits for a download request after a power-up: long enough for
    // requests every 50 ms on a loaded machine, short enough for a user to wait out.
    static constexpr std::chrono::milliseconds kBootWait{1000};

    CSimServo(const SimServoConfig& config, uint64_t seed);

    // The line speed the servo listens and answers at: its Baud Rate code, or the boot loader's.
    uint32_t Baud() const;
    // True when a byte sent at this line speed reaches the servo (±3 %, as a UART's tolerance).
    bool Hears(uint32_t lineSpeed) const;
    // A byte heard; the answer it completes, if any.
    std::optional<Reply> OnByte(uint8_t byte);
    // A byte at another speed: noise that breaks whatever was being received.
    void OnNoise();
    // Runs the motion for the time that has passed, in whole milliseconds.
    void Advance(std::chrono::nanoseconds elapsed);

    const SimTable::Table& Table() const { return m_table; }
    uint8_t Id() const { return m_table[ControlTable::kId]; }
    bool InBootLoader() const { return m_inBootLoader; }
    bool LedLit() const;
    const std::vector<uint8_t>& KeptImage() const { return m_bootLoader.KeptImage(); }
    // Turns the output by hand (with torque on the servo drives back to its goal).
    void SetPosition(uint16_t position);
    void SetVolts(double volts) { m_motion.SetVolts(volts); }
    // A hand moves the output along path while the torque is off, from now on (see CSimMotion).
    void SetHand(std::optional<SimHandPath> path) { m_motion.SetHand(std::move(path)); }
    // Standing alarm bits: in every status packet's error byte, and they light the LED and shut
    // the torque off through the alarm masks as the other conditions do.
    void SetAlarm(uint8_t bits) { m_alarm = bits; }
    // The error conditions that stand now: voltage, overheating, overload, angle, alarm bits.
    uint8_t Conditions() const;
    // Switched off and on again: the RAM registers are as at power-up (torque and LED off, the
    // goal where the output is), and the boot loader waits kBootWait for a download request.
    void PowerCycle();
    // Its application does not start (see the class comment).
    bool Broken() const { return m_broken; }
    // How long the servo is busy after the command the last byte completed: its EEPROM busy time
    // when that command wrote the EEPROM area, else 0. Reported once.
    std::chrono::milliseconds TakeEepromBusy();

private:
    std::optional<Reply> Execute(const CSimPacketReader::Command& command);
    uint8_t Run(const CSimPacketReader::Command& command, std::vector<uint8_t>& parameters);
    // Validates and applies a write of data at address; returns its error bits (0 = written).
    uint8_t Write(std::span<const uint8_t> write, bool apply);
    uint8_t SyncWrite(std::span<const uint8_t> parameters);
    void FactoryReset();
    // The RAM registers as at power-up or after a factory reset.
    void PowerUpRam();
    void LeaveBootLoader();

    SimTable::Table m_table{};
    CSimMotion m_motion;
    CSimPacketReader m_reader;
    CSimBootLoader m_bootLoader;
    std::vector<uint8_t> m_registered;  // a REG WRITE waiting for ACTION
    bool m_inBootLoader = false;
    bool m_broken = false;
    std::chrono::nanoseconds m_bootWaitLeft{0};  // > 0: the boot loader waits after a power-up
    bool m_angleError = false;
    bool m_newIdAnswers = false;
    uint8_t m_alarm = 0;
    std::chrono::milliseconds m_eepromBusy{0};
    std::chrono::milliseconds m_busyPending{0};  // the last command wrote the EEPROM area
    std::chrono::nanoseconds m_unstepped{0};
};
