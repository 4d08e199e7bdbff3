// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "CReplyAssembler.h"
#include "IServoReceiver.h"

// Collects the answers a command or a scan waits for: installed as the port's receiver, it
// assembles every byte into packets, and lets another thread wait for an answer or for a quiet
// line.
//
// Threads: OnServoByte on the thread that delivers the port's bytes; the rest on the thread that
// asks, except Interrupt (any thread).
class CAnswerCollector : public IServoReceiver {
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
        Clock::time_point firstByte{};  // when the first of the bytes arrived
    };

    CAnswerCollector();

    // Forgets what was heard and starts collecting afresh; a packet being received is dropped
    // too, unless keepPacket (an answer that straddles two windows still counts).
    void Listen(bool keepPacket = false);
    // Waits until a good packet from id (any ID for the broadcast ID), with that many parameters
    // when parameters is given, has arrived since Listen, or until deadline or Interrupt; true
    // when it has.
    bool WaitFor(uint8_t id, Clock::time_point deadline, std::optional<size_t> parameters = std::nullopt);
    // Waits until an answer that wanted accepts has arrived since Listen (called with the lock
    // held, on the asking thread), or until deadline or Interrupt; true when one has.
    bool WaitFor(const std::function<bool(const Answer&)>& wanted, Clock::time_point deadline);
    // Waits until bytes have arrived and then none for quiet, or until deadline or Interrupt.
    void WaitQuiet(std::chrono::microseconds quiet, Clock::time_point deadline);
    Heard Take() const;
    // Take, then Listen(true), at once: nothing that arrives in between is lost (an answer
    // completed between a Take and a Listen would be).
    Heard TakeAndListen();

    // Ends every wait at once, now and until Resume: the asking thread is being stopped.
    void Interrupt();
    void Resume();
    bool Interrupted() const;

    // Raw bytes (a boot loader's answers) go to sink instead of the assembler; null: back to it.
    // The sink runs on the delivering thread and must not block; once this returns the old sink
    // is no longer called.
    void SetRawSink(std::function<void(uint8_t)> sink);

    void OnServoByte(uint8_t byte) override;

private:
    Heard Collected() const;  // what was heard, its stray bytes counted; with m_lock held
    mutable std::mutex m_lock;  // everything below
    std::condition_variable m_arrived;
    CReplyAssembler m_assembler;
    Heard m_heard;
    size_t m_packetBytes = 0;  // bytes of the good packets heard
    Clock::time_point m_lastByte{};
    bool m_interrupted = false;
    std::function<void(uint8_t)> m_rawSink;
};
