// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "CHealthWatch.h"
#include "CMonitorThread.h"
#include "CPacketMonitor.h"
#include "CServoCmd.h"
#include "CSimBus.h"
#include "ControlTable.h"
#include "ServoPacket.h"

using namespace std::chrono_literals;

namespace {

SimServoConfig Servo(uint8_t id) {
    SimServoConfig servo;
    servo.id = id;
    servo.drift = 0;
    return servo;
}

// The Control page's poll of servos 1-4 through the real port; the packet monitor taps it on its
// own thread, the health watch is that thread's observer, and the test reads it as a window's
// timer would: nothing else is sent.
class HealthWatchSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimServoConfig broken = Servo(4);
        broken.brokenApplication = true;  // drops every answer
        bus = std::make_unique<CSimBus>(std::vector<SimServoConfig>{Servo(1), Servo(2), Servo(3), broken}, 5);
        ASSERT_TRUE(bus->Start()) << bus->Error();
        cmd.SetTap(monitor.Tap());
        cmd.SetBaudRate(1000000);
        ASSERT_EQ(cmd.OpenPath(bus->SlavePath()), 1) << cmd.LastError();
        thread = std::make_unique<CMonitorThread>(monitor, CMonitorThread::kDefaultPeriod, &watch);
    }
    void TearDown() override {
        cmd.SetTap(nullptr);
        thread.reset();
        cmd.Close();
        bus->Stop();
    }
    // One READ to each servo, each on the line and answered before the round ends: a change of
    // the simulated servos between rounds reaches exactly the answers after it.
    void PollRound() {
        for (uint8_t id = 1; id <= 4; ++id) cmd.SendPacket(id, ServoPacket::kRead, {ControlTable::kPresentPosition, 8});
        ASSERT_TRUE(cmd.WaitUntilTaken(3000ms));
        std::this_thread::sleep_for(15ms);  // the last block written and answered (about 1 ms)
    }
    // The health once the monitor's thread has counted what was sent (the answers' window and
    // the monitor's hold have passed): at most 3 s on a loaded machine.
    std::vector<ServoHealth> Settled(const std::function<bool(const std::vector<ServoHealth>&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        std::vector<ServoHealth> servos = watch.Servos();
        while (!done(servos) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            servos = watch.Servos();
        }
        return servos;
    }

    std::unique_ptr<CSimBus> bus;
    CServoCmd cmd;
    CPacketMonitor monitor;
    CHealthWatch watch;
    std::unique_ptr<CMonitorThread> thread;
};

const ServoHealth* Find(const std::vector<ServoHealth>& servos, uint8_t id) {
    for (const ServoHealth& servo : servos)
        if (servo.id == id) return &servo;
    return nullptr;
}

}  // namespace

// An alarm bit that appears and clears, a voltage below the user's limit, a servo that drops
// answers, a healthy one: the table worst first, each alert said once; after a clear, an alarm
// that comes back is said again.
TEST_F(HealthWatchSimTest, ConditionsOfTheSimulatedBus) {
    watch.SetLimits({std::nullopt, 100, std::nullopt});
    ASSERT_TRUE(bus->SetVolts(3, 9.0));
    for (int round = 0; round < 12; ++round) {
        if (round == 4) {
            ASSERT_TRUE(bus->SetAlarm(2, ControlTable::kErrOverload));
        }
        if (round == 8) {
            ASSERT_TRUE(bus->SetAlarm(2, 0));
        }
        PollRound();
    }
    const std::vector<ServoHealth> servos = Settled([](const std::vector<ServoHealth>& s) {
        const ServoHealth* one = Find(s, 1);
        const ServoHealth* four = Find(s, 4);
        return s.size() == 4 && one && one->replies == 12 && four && four->timeouts >= 11;
    });
    std::vector<uint8_t> order;
    for (const ServoHealth& servo : servos) order.push_back(servo.id);
    EXPECT_EQ(order, (std::vector<uint8_t>{3, 2, 4, 1}));
    const ServoHealth* two = Find(servos, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->severity, ServoHealth::Severity::kSeenBefore);
    EXPECT_EQ(two->bits[5].count, 4u);
    EXPECT_LT(two->bits[5].first, two->bits[5].last);
    EXPECT_EQ(two->standing, 0);
    const ServoHealth* three = Find(servos, 3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->severity, ServoHealth::Severity::kOverLimit);
    EXPECT_LE(*three->voltage.high, 91);
    EXPECT_EQ(Find(servos, 4)->replies, 0u);
    // Servo 1 is healthy. The monitor counts an answer read more than its window after the
    // request (a reader held up on a loaded machine, ThreadSanitizer) as a time-out: a few such
    // are no fault of the servo.
    const ServoHealth* one = Find(servos, 1);
    EXPECT_EQ(one->BitsSeen(), 0);
    EXPECT_EQ(one->checksumErrors, 0u);
    EXPECT_LE(one->timeouts, 3u);
    if (one->timeouts == 0) {
        EXPECT_EQ(one->severity, ServoHealth::Severity::kHealthy);
    }

    std::vector<HealthAlert> alerts = watch.TakeAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    std::sort(alerts.begin(), alerts.end(), [](const HealthAlert& a, const HealthAlert& b) { return a.id < b.id; });
    EXPECT_EQ(alerts[0].text, "ID 2 reports overload");
    EXPECT_EQ(alerts[1].text.rfind("ID 3: voltage ", 0), 0u) << alerts[1].text;
    EXPECT_NE(alerts[1].text.find(" V, below the limit of 10.0 V"), std::string::npos) << alerts[1].text;

    watch.Clear();
    ASSERT_TRUE(bus->SetAlarm(2, ControlTable::kErrOverload));
    for (int round = 0; round < 3; ++round) PollRound();
    Settled([](const std::vector<ServoHealth>& s) { return Find(s, 2) && Find(s, 2)->replies == 3; });
    alerts = watch.TakeAlerts();
    std::vector<std::string> texts;
    for (const HealthAlert& alert : alerts) texts.push_back(alert.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ID 2 reports overload"), texts.end());
}
