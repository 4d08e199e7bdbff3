// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CBusSender.h"
#include "CReplyAssembler.h"
#include "CServoCmd.h"
#include "IServoReceiver.h"
#include "SimServoConfig.h"

class CSimBus;

// vornakctl's hold on the bus: the one port owner (CServoCmd), written without the writer's
// pacing, with the command line's own handle on it, and a receiver that assembles the answers.
// With a simulation it owns the in-process simulated bus and opens its device.
//
// Threads: the port's reader thread calls OnServoByte; everything else is called by one thread,
// the command's. Listen/Wait/Take are that thread's view of what the reader collected.
class CCtlBus : public IServoReceiver {
public:
    using Clock = std::chrono::steady_clock;

    struct Answer {
        uint8_t id = 0;
        uint8_t error = 0;
        std::vector<uint8_t> parameters;
    };
    // What arrived since Listen: the good packets in order, every byte, and the bytes that were
    // not part of a good packet (a checksum error, an overlong answer: a collision). Bytes of a
    // packet still open are neither.
    struct Heard {
        std::vector<Answer> answers;
        size_t bytes = 0;
        size_t strayBytes = 0;
    };

    CCtlBus();
    ~CCtlBus() override;

    // Starts the in-process simulated bus with these servos; false with the reason in *error.
    bool Simulate(std::vector<SimServoConfig> servos, std::string* error);
    CSimBus* Simulation() { return m_sim.get(); }
    // Opens "COMn", a device path, or (empty) the simulation's device at rate; false with the
    // port's own reason in *error.
    bool Open(const std::string& port, uint32_t rate, std::string* error);
    // Closes and opens the same port at another rate.
    bool Reopen(uint32_t rate, std::string* error);
    uint32_t Rate() const { return m_cmd.BaudRate(); }
    // Every byte written and read goes to tap as well (null: none), see CSerialCom::SetTap.
    void SetTap(std::shared_ptr<IBusTap> tap) { m_cmd.SetTap(std::move(tap)); }
    // The writer's pacing (off by default here; the paced search turns it on).
    void SetPaced(bool paced) { m_cmd.SetPaced(paced); }

    // Forgets what was heard and starts collecting afresh; a packet being received is dropped
    // too, unless keepPacket (an answer that straddles two windows still counts).
    void Listen(bool keepPacket = false);
    void Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters);
    void Send(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters) {
        Send(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()));
    }
    void SendBlock(std::span<const uint8_t> bytes);
    // Waits until a good packet from id (any ID for the broadcast ID) has arrived since Listen,
    // or until deadline; true when it has.
    bool WaitFor(uint8_t id, Clock::time_point deadline);
    // Waits until bytes have arrived and then none for quiet, or until deadline.
    void WaitQuiet(std::chrono::microseconds quiet, Clock::time_point deadline);
    Heard Take();

    // Listen, Send and WaitFor in one: the answer of id, none when it did not come within wait
    // of the writer taking the packet.
    std::optional<Answer> Request(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                                  std::chrono::microseconds wait);
    std::optional<Answer> Request(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters,
                                  std::chrono::microseconds wait) {
        return Request(id, instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()), wait);
    }

    // Raw bytes (a boot loader's answers) go to sink instead of the assembler; null: back to it.
    // The sink runs on the reader thread and must not block; once this returns the old sink is
    // no longer called.
    void SetRawSink(std::function<void(uint8_t)> sink);
    // Blocks sent that the writer has not taken yet.
    size_t Waiting() const { return m_sender.Waiting(); }
    // Waits until the writer has taken what was sent, at most limit.
    bool WaitUntilSent(std::chrono::milliseconds limit) const { return m_cmd.WaitUntilTaken(limit); }

    void OnServoByte(uint8_t byte) override;

private:
    CServoCmd m_cmd;
    CBusSender m_sender{&m_cmd};
    std::unique_ptr<CSimBus> m_sim;
    std::string m_port;

    mutable std::mutex m_lock;  // what the reader collects, below
    std::condition_variable m_arrived;
    CReplyAssembler m_assembler;
    Heard m_heard;
    size_t m_packetBytes = 0;  // bytes of the good packets heard
    Clock::time_point m_lastByte{};
    std::function<void(uint8_t)> m_rawSink;
};
