// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "CServoCmd.h"
#include "CSimBus.h"
#include "ServoPacket.h"

// A running simulated bus and the program's side of it: a CServoCmd on the bus's pseudo-terminal
// whose receiver keeps every byte that arrives.
class SimBusFixture : public ::testing::Test, public IServoReceiver {
protected:
    using Bytes = std::vector<uint8_t>;

    static SimServoConfig Servo(uint8_t id, uint32_t baud = 1000000) {
        SimServoConfig servo;
        servo.id = id;
        servo.baud = baud;
        servo.drift = 0;
        return servo;
    }

    void StartBus(std::vector<SimServoConfig> servos) {
        bus = std::make_unique<CSimBus>(std::move(servos), 7);
        ASSERT_TRUE(bus->Start()) << bus->Error();
        cmd.SetReceiver(this);
    }
    void Open(uint32_t baud) {
        cmd.Close();
        cmd.SetBaudRate(baud);
        ASSERT_EQ(cmd.OpenPath(bus->SlavePath()), 1) << cmd.LastError();
    }
    void TearDown() override {
        cmd.Close();
        if (bus) bus->Stop();
    }

    void OnServoByte(uint8_t byte) override {
        std::lock_guard lock(m_lock);
        m_received.push_back(byte);
        m_arrived.notify_all();
    }
    // The first count bytes received (fewer when they do not come within the time); taken away.
    Bytes Take(size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
        std::unique_lock lock(m_lock);
        m_arrived.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
        size_t n = std::min(count, m_received.size());
        Bytes taken(m_received.begin(), m_received.begin() + static_cast<long>(n));
        m_received.erase(m_received.begin(), m_received.begin() + static_cast<long>(n));
        return taken;
    }
    // Everything that arrives within a quiet period long enough for any answer.
    Bytes TakeAll() {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return Take(SIZE_MAX, std::chrono::milliseconds(0));
    }

    // Sends a command and returns the answer of the expected length (empty when none comes).
    Bytes Ask(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters,
              size_t answerLength = 6) {
        cmd.SendPacket(id, instruction, parameters);
        return Take(answerLength);
    }
    // Sends a command and tells whether anything came back: waits long for an expected answer,
    // just long enough for any answer otherwise.
    bool Answered(uint8_t id, uint8_t instruction, std::initializer_list<uint8_t> parameters,
                  bool expected) {
        cmd.SendPacket(id, instruction, parameters);
        bool answered = !(expected ? Take(1) : TakeAll()).empty();
        TakeAll();
        return answered;
    }
    Bytes Status(uint8_t id, uint8_t error, std::initializer_list<uint8_t> parameters = {}) {
        return ServoPacket::Build(id, error, parameters);
    }

    std::unique_ptr<CSimBus> bus;
    CServoCmd cmd;

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    Bytes m_received;
};
