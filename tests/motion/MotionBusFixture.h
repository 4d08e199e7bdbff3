// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CServoCmd.h"
#include "CSimBus.h"
#include "MotionLine.h"
#include "ServoPacket.h"

// The motion engine on a simulated bus, holding the line alone as vornakctl does: the port
// unpaced, the engine's collector its receiver. The bus's trace shows what reached the wire.
class MotionBusFixture : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;

    static SimServoConfig Servo(uint8_t id, uint16_t position = 512) {
        SimServoConfig servo;
        servo.id = id;
        servo.position = position;
        servo.drift = 0;
        return servo;
    }

    void StartBus(std::vector<SimServoConfig> servos) {
        bus = std::make_unique<CSimBus>(std::move(servos), 5);
        ASSERT_TRUE(bus->Start()) << bus->Error();
        port.SetPaced(false);
        port.SetReceiver(&heard);
        port.SetBaudRate(1000000);
        ASSERT_EQ(port.OpenPath(bus->SlavePath()), 1) << port.LastError();
    }
    void TearDown() override {
        port.Close();
        port.SetReceiver(nullptr);
        if (bus) bus->Stop();
    }

    // A register write straight to a servo, answered before it returns.
    void Write(uint8_t id, std::initializer_list<uint8_t> parameters) {
        CServoRequests requests = line.Requests();
        ASSERT_TRUE(requests.Ask(
            id, ServoPacket::kWrite, std::vector<uint8_t>(parameters), 0,
            [](CServoRequests::Fault, const std::string& text) { ADD_FAILURE() << text; }));
    }
    int Register16(uint8_t id, uint8_t address) {
        auto table = bus->Registers(id);
        return table ? SimTable::Get16(*table, address) : -1;
    }

    // The program's packets on the wire since the trace began, with the times their last bytes
    // crossed it. The trace is written on the bus's thread: what was sent before this call is
    // waited for a while (a loaded machine runs that thread late).
    std::vector<SimTraceEntry> Written(size_t atLeast = 0) {
        std::vector<SimTraceEntry> written;
        for (int i = 0; i < 2000; ++i) {
            written.clear();
            for (const SimTraceEntry& entry : bus->Trace().Entries())
                if (!entry.fromServos) written.push_back(entry);
            if (written.size() >= atLeast) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return written;
    }
    static bool IsSyncWrite(const SimTraceEntry& entry) {
        return entry.bytes.size() > 4 && entry.bytes[4] == ServoPacket::kSyncWrite;
    }

    std::unique_ptr<CSimBus> bus;
    CServoCmd port;
    CBusSender sender{&port};
    CAnswerCollector heard;
    // The waits for answers of a loaded machine running ThreadSanitizer (the line's own window
    // and a margin of 100 ms were seen to run out there).
    MotionLine line{port, sender, heard, {}, std::chrono::milliseconds(300)};
};
