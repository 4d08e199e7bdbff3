// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CPortMap.h"
#include "CPseudoTerminal.h"
#include "CSimAdapterBuffer.h"
#include "CSimLineNoise.h"
#include "CSimServo.h"
#include "CSimTrace.h"
#include "CSimTransmitter.h"
#include "SimServoConfig.h"
#include "SimTable.h"

// The simulated servo bus behind a pseudo-terminal. Start() makes a fresh pty pair and runs the
// bus on its own thread: the program opens SlavePath() (or COM n, see RegisterCom) like any
// serial port, and the bus reads what it writes byte by byte from the master side, together with
// the line speed the program has set (custom speeds included). Each servo hears only the bytes
// sent at its own baud rate; every byte takes 10 bit-times on the wire, and a servo answers after
// its Return Delay Time (see CSimServo, CSimTransmitter). The motion runs in 1 ms steps of the
// time that has passed whenever a byte arrives or the state is queried.
//
// The line and the adapter can be made less kind, as real ones are: an adapter that hears its own
// transmission (SetEcho), a USB adapter's latency timer (SetLatency), a noisy line
// (SetCorruption). A servo that is busy writing its EEPROM (SimServoConfig::eepromBusyMs) hears
// nothing: a byte that starts on the wire before its busy time has passed is lost to it, as noise.
//
// Thread safety: every method may be called from any thread. The servos are guarded by one lock,
// which the bus thread holds only while it hands a byte to the servos. Stop() joins the bus
// thread — called on the bus thread itself (from the trace sink) it only asks it to end, and the
// next Start() or the destructor joins it.
class CSimBus {
public:
    explicit CSimBus(std::vector<SimServoConfig> servos, uint64_t seed = 1);
    ~CSimBus();
    CSimBus(const CSimBus&) = delete;
    CSimBus& operator=(const CSimBus&) = delete;

    // Makes the pty pair and starts the bus thread; false with Error() when the pair cannot be
    // made. Starting a running bus does nothing. The servos keep their state from run to run.
    bool Start();
    // Stops the bus thread, removes the COM alias and link it made, closes the pty. The program's
    // open port then reads end-of-file.
    void Stop();
    bool IsRunning() const;
    std::string Error() const;
    std::string SlavePath() const;

    // While running: makes COM n (in map's port directory) point at the slave, or a symlink at
    // path; Stop removes both, each only while it still points at this bus's device. False with
    // errno set on failure (EPERM: a port directory not private to the user, see CPortMap).
    // A COM number replaces an older link; a link path takes only a free path or a link that
    // leads nowhere (EEXIST otherwise: another simulator's link, someone's file).
    bool RegisterCom(int n, const CPortMap& map = CPortMap());
    bool AddLink(const std::string& path);

    CSimTrace& Trace() { return m_trace; }

    // The state of the first servo with this ID (IDs change with writes), none when none has it.
    std::optional<SimTable::Table> Registers(uint8_t id);
    std::optional<std::vector<uint8_t>> KeptImage(uint8_t id);
    std::optional<bool> InBootLoader(uint8_t id);
    std::optional<bool> LedLit(uint8_t id);
    // Turns a servo's output by hand; false when no servo has the ID.
    bool SetPosition(uint8_t id, uint16_t position);
    // A hand takes the servo's output now and moves it along path while its torque is off, the
    // path's time counting from this call (none: the hand lets go). False when no servo has the ID.
    bool SetHand(uint8_t id, std::optional<SimHandPath> path);
    bool SetVolts(uint8_t id, double volts);
    // Standing alarm bits of a servo (see CSimServo::SetAlarm); 0 clears them. False when no servo
    // has the ID.
    bool SetAlarm(uint8_t id, uint8_t bits);
    // Switches a servo off and on again (see CSimServo::PowerCycle): its boot loader waits for a
    // download request at 9600 baud. False when no servo has the ID.
    bool PowerCycle(uint8_t id);
    // A one-wire adapter that hears its own transmission: every byte the program writes comes
    // straight back to it, before any answer (as it was on the wire, see SetCorruption).
    void SetEcho(bool echo) { m_echo.store(echo); }
    // A USB adapter's latency timer: every byte going to the program, answers and echoes, is held
    // and handed on in packets (see CSimAdapterBuffer). 0 hands every byte on at once; the usual
    // adapters' default is 16 ms.
    void SetLatency(std::chrono::milliseconds latency);
    // A noisy line: every byte on the wire, either way, has one bit flipped with a probability
    // of one in oneIn, drawn from the bus's seeded generator (see CSimLineNoise). The servos, the
    // echo, the program and the trace all get the byte as it was on the wire. 0 = a clean line.
    void SetCorruption(unsigned oneIn) { m_noise.SetOneIn(oneIn); }
    // The bus held up as by the scheduler of a loaded machine: once it has taken afterBytes more
    // bytes from the program it takes nothing for time, then all that waits at once.
    void HoldUp(size_t afterBytes, std::chrono::milliseconds time);

private:
    using Clock = std::chrono::steady_clock;

    void Run(int fd);
    void Receive(int fd);
    void OnProgramByte(uint8_t byte, uint32_t baud, Clock::time_point now);
    // Bytes that reach the adapter, to be handed to the program through its buffer.
    void ToProgram(int fd, const std::vector<uint8_t>& bytes);
    void Send(int fd, const std::vector<uint8_t>& bytes);
    // Makes the bus thread look at its due times again (m_stop decides whether it ends).
    void Wake();
    void AdvanceServos(Clock::time_point now);
    // With m_servoLock held: the first servo with the ID, brought up to the present.
    CSimServo* Find(uint8_t id);
    template <typename F>
    auto WithServo(uint8_t id, F f) -> std::optional<decltype(f(std::declval<CSimServo&>()))> {
        std::lock_guard lock(m_servoLock);
        CSimServo* servo = Find(id);
        if (!servo) return std::nullopt;
        return f(*servo);
    }
    // With m_runLock held: ends the bus thread and undoes what Start and the registrations did.
    void Shutdown();

    std::vector<CSimServo> m_servos;  // guarded by m_servoLock
    Clock::time_point m_steppedTo;    // guarded by m_servoLock
    std::mutex m_servoLock;

    mutable std::mutex m_runLock;  // Start/Stop and what they set up
    std::unique_ptr<CPseudoTerminal> m_pty;
    std::thread m_thread;
    std::string m_error;
    std::vector<std::string> m_links;
    std::optional<std::pair<CPortMap, int>> m_com;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_echo{false};
    std::atomic<int64_t> m_holdAfter{-1};  // bytes until the hold-up; -1: none
    std::atomic<int64_t> m_holdMs{0};
    std::atomic<std::thread::id> m_busThread{};
    int m_wakeFd = -1;  // eventfd: wakes the bus thread (to stop, or for a new latency)

    // Bus thread only, but for their setters.
    CSimLineNoise m_noise;
    CSimAdapterBuffer m_adapter;
    CSimTransmitter m_transmitter;
    Clock::time_point m_lineFree{};
    std::vector<Clock::time_point> m_busyUntil;  // per servo, by index: deaf until then
    CSimTrace m_trace;
};
