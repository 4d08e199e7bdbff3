// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CServoCmd.h"
#include "CServoRequests.h"
#include "QuickScan.h"
#include "SimServoConfig.h"

class CSimBus;

// vornakctl's hold on the bus: the one port owner (CServoCmd), written without the writer's
// pacing, with the command line's own handle on it, and a receiver that assembles the answers.
// With a simulation it owns the in-process simulated bus and opens its device.
//
// Threads: the port's reader thread gives the collector its bytes; everything else is called by
// one thread, the command's. Listen/Wait/Take are that thread's view of what the reader collected.
class CCtlBus {
public:
    using Clock = std::chrono::steady_clock;

    using Answer = CAnswerCollector::Answer;
    using Heard = CAnswerCollector::Heard;

    CCtlBus();
    ~CCtlBus();

    // Starts the in-process simulated bus with these servos; false with the reason in *error.
    bool Simulate(std::vector<SimServoConfig> servos, std::string* error);
    CSimBus* Simulation() { return m_sim.get(); }
    // Opens "COMn", a device path, or (empty) the simulation's device at rate; false with the
    // port's own reason in *error.
    bool Open(const std::string& port, uint32_t rate, std::string* error);
    // Closes and opens the same port at another rate.
    bool Reopen(uint32_t rate, std::string* error);
    uint32_t Rate() const { return m_cmd.BaudRate(); }
    // Where COMn leads (before Open).
    void SetPortMap(CPortMap map) { m_cmd.SetPortMap(std::move(map)); }
    // The errno of the last failed open, the device path opened or tried, and what became of the
    // open's low-latency request (see CSerialCom).
    int LastErrno() const { return m_cmd.LastErrno(); }
    std::string DevicePath() const { return m_cmd.DevicePath(); }
    LineSettings::LowLatency LowLatency() const { return m_cmd.LowLatency(); }
    // Every byte written and read goes to tap as well (null: none), see CSerialCom::SetTap.
    void SetTap(std::shared_ptr<IBusTap> tap) { m_cmd.SetTap(std::move(tap)); }
    // The writer's pacing (off by default here; the paced search turns it on).
    void SetPaced(bool paced) { m_cmd.SetPaced(paced); }

    // What the reader collected (see CAnswerCollector).
    void Listen(bool keepPacket = false) { m_heard.Listen(keepPacket); }
    void Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters);
    void Send(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters) {
        Send(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()));
    }
    void SendBlock(std::span<const uint8_t> bytes);
    bool WaitFor(uint8_t id, Clock::time_point deadline) { return m_heard.WaitFor(id, deadline); }
    void WaitQuiet(std::chrono::microseconds quiet, Clock::time_point deadline) { m_heard.WaitQuiet(quiet, deadline); }
    Heard Take() const { return m_heard.Take(); }
    // The quick scan's view of this bus.
    QuickScan::Line ScanLine() { return {m_cmd, m_sender, m_heard}; }

    // Requests and their answers on this bus, for the command's thread.
    CServoRequests Requests() { return CServoRequests(m_cmd, m_sender, m_heard); }

    // Raw bytes (a boot loader's answers) go to sink instead of the assembler (see
    // CAnswerCollector::SetRawSink).
    void SetRawSink(std::function<void(uint8_t)> sink) { m_heard.SetRawSink(std::move(sink)); }
    // Blocks sent that the writer has not taken yet.
    size_t Waiting() const { return m_sender.Waiting(); }
    // Waits until the writer has taken what was sent, at most limit.
    bool WaitUntilSent(std::chrono::milliseconds limit) const { return m_cmd.WaitUntilTaken(limit); }

private:
    CServoCmd m_cmd;
    CBusSender m_sender{&m_cmd};
    std::unique_ptr<CSimBus> m_sim;
    std::string m_port;
    CAnswerCollector m_heard;  // the port's receiver
};
