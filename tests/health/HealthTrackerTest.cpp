// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "CHealthTracker.h"
#include "ControlTable.h"
#include "HealthExport.h"
#include "MonitorTestSupport.h"
#include "ServoPacket.h"

using namespace MonitorTestSupport;
using namespace ServoPacket;
using Severity = ServoHealth::Severity;

namespace {

// One poll of a servo as the Control page sends it (READ 36, 8) and what came back.
struct Poll {
    // A kSilent poll sends the request alone, and a kGarbled one gets a reply with a spoiled last
    // byte. In both cases the values below never count as a reading.
    enum Answer { kStatus, kSilent, kGarbled };
    Answer answer = kStatus;
    uint8_t error = 0;
    int volts = 120;  // 0.1 V
    int celsius = 35;
    int load = 100;   // signed
};

// The cast drops the fraction of a millisecond: Wall(10.3) equals Wall(10), so a request and its
// answer 0.3 ms later carry the same wall time.
std::chrono::system_clock::time_point Wall(double ms) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(static_cast<int64_t>(ms)));
}

// Sets both clocks from one number: the chunk's own time, by which the tests sort, and the wall
// time, which ends up in the health records and the export.
BusChunk Stamped(IBusTap::Direction direction, double ms, Bytes bytes) {
    BusChunk chunk = Chunk(direction, ms, std::move(bytes));
    chunk.wall = Wall(ms);
    return chunk;
}

// The polls of one servo, 10 ms apart; the answer 0.3 ms after its request.
std::vector<BusChunk> Line(uint8_t id, const std::vector<Poll>& polls, double startMs = 0) {
    // The clock moves on 10 ms for silent polls too, so poll n (from 0) starts at startMs + 10 * n
    // whatever came before it.
    std::vector<BusChunk> chunks;
    double ms = startMs;
    for (const Poll& poll : polls) {
        chunks.push_back(Stamped(kOut, ms, Build(id, kRead, {36, 8})));
        const uint16_t load = ControlTable::EncodeSignMagnitude(poll.load);
        // The eight data bytes answer addresses 36 to 43: position, two zero bytes, load with its
        // low byte first, voltage, and temperature at 43. The error bits travel where a request
        // has its instruction.
        Bytes reply = Build(id, poll.error, {0x00, 0x02, 0, 0, ControlTable::Low(load), ControlTable::High(load),
                                             static_cast<uint8_t>(poll.volts), static_cast<uint8_t>(poll.celsius)});
        // XOR with a value other than zero is sure to change the checksum, so the packet arrives
        // whole but fails its check.
        if (poll.answer == Poll::kGarbled) reply.back() ^= 0x5A;
        if (poll.answer != Poll::kSilent) chunks.push_back(Stamped(kIn, ms + 0.3, reply));
        ms += 10;
    }
    return chunks;
}

// The monitor lives for this call only, so its link statistics start at zero. The tracker belongs
// to the caller, who can still take the alerts afterwards.
std::vector<ServoHealth> Watched(CHealthTracker& tracker, const std::vector<BusChunk>& chunks) {
    CPacketMonitor monitor(16, At(0));
    tracker.Take(Rows(monitor, chunks), monitor.Statistics());
    return tracker.Servos();
}

std::vector<std::string> Texts(const std::vector<HealthAlert>& alerts) {
    std::vector<std::string> texts;
    for (const HealthAlert& alert : alerts) texts.push_back(alert.text);
    return texts;
}

}  // namespace

// A table of conditions of one servo: what its health shows and what is said once.
TEST(HealthTrackerTest, ConditionsShowAndAlertOnce) {
    const Poll ok{};
    const Poll hot{Poll::kStatus, ControlTable::kErrOverheating, 120, 85};
    const Poll overload{Poll::kStatus, ControlTable::kErrOverload, 120, 40, -900};
    // An error bit that speaks of the request, not of the servo's condition: the table expects it
    // under link errors, with no alert.
    const Poll refused{Poll::kStatus, ControlTable::kErrInstruction};
    const Poll silent{Poll::kSilent};
    const Poll garbled{Poll::kGarbled};
    auto volts = [](int tenths) { return Poll{Poll::kStatus, 0, tenths}; };
    struct Case {
        const char* name;
        std::vector<Poll> polls;
        // In order: highest temperature, lowest voltage, highest voltage, the voltages in 0.1 V. A
        // nullopt switches that limit off.
        HealthLimits limits;
        Severity severity;
        std::vector<std::string> alerts;
    };
    // Severity follows the latest reply first: a bit set in it gives kAlarmNow, even when a limit
    // is passed too, while a bit gone by then leaves kSeenBefore. An alert keeps the value that
    // raised it: 9.5 V then 9.4 V is said once, as 9.5 V.
    const Case cases[] = {
        {"healthy", {ok, ok, ok}, {}, Severity::kHealthy, {}},
        {"an alarm bit that comes and goes", {ok, hot, hot, ok}, {}, Severity::kSeenBefore,
         {"ID 1 reports overheating"}},
        {"an alarm bit that stands, coming back", {overload, ok, overload}, {}, Severity::kAlarmNow,
         {"ID 1 reports overload"}},
        {"a voltage below the user's limit", {volts(120), volts(95), volts(94)}, {std::nullopt, 100, 130},
         Severity::kOverLimit, {"ID 1: voltage 9.5 V, below the limit of 10.0 V"}},
        {"a voltage back inside the user's limits", {volts(135), volts(120)}, {std::nullopt, 100, 130},
         Severity::kSeenBefore, {"ID 1: voltage 13.5 V, above the limit of 13.0 V"}},
        {"a temperature above the user's limit", {ok, hot}, {70, std::nullopt, std::nullopt}, Severity::kAlarmNow,
         {"ID 1 reports overheating", "ID 1: temperature 85 °C, above the limit of 70 °C"}},
        {"a servo that drops answers", {ok, silent, silent, ok}, {}, Severity::kLinkErrors, {}},
        {"garbled answers", {garbled, ok}, {}, Severity::kLinkErrors, {}},
        {"a refused request is no alarm", {refused, ok}, {}, Severity::kLinkErrors, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHealthTracker tracker;
        tracker.SetLimits(c.limits);
        const std::vector<ServoHealth> servos = Watched(tracker, Line(1, c.polls));
        // Must stop here on failure, since servos[0] needs an element; the remaining cases then do
        // not run.
        ASSERT_EQ(servos.size(), 1u);
        EXPECT_EQ(servos[0].severity, c.severity);
        EXPECT_EQ(Texts(tracker.TakeAlerts()), c.alerts);
        EXPECT_TRUE(tracker.TakeAlerts().empty());  // once
    }
}

// What one servo's record holds: counts, first and last times, spans, link errors.
TEST(HealthTrackerTest, RecordsBitsSpansAndLinkErrors) {
    const Poll ok{};
    const Poll hot{Poll::kStatus, ControlTable::kErrOverheating | ControlTable::kErrOverload, 118, 81, -700};
    CHealthTracker tracker;
    // The six polls start at 0, 10, 20, 30, 40 and 50 ms. Good replies come to the first, second,
    // fourth and sixth, which makes four, two of them with error bits.
    const std::vector<ServoHealth> servos =
        Watched(tracker, Line(3, {ok, hot, Poll{Poll::kSilent}, hot, Poll{Poll::kGarbled}, Poll{Poll::kStatus, 0, 121, 50, 300}}));
    ASSERT_EQ(servos.size(), 1u);
    const ServoHealth& servo = servos[0];
    EXPECT_EQ(servo.id, 3);
    EXPECT_EQ(servo.replies, 4u);
    EXPECT_EQ(servo.errorReplies, 2u);
    EXPECT_EQ(servo.BitsSeen(), ControlTable::kErrOverheating | ControlTable::kErrOverload);
    // Index 2 is the bit number of overheating. It was set in the replies at 10.3 and 30.3 ms,
    // which are the first and last times below.
    EXPECT_EQ(servo.bits[2].count, 2u);
    EXPECT_EQ(servo.bits[2].first, Wall(10.3));
    EXPECT_EQ(servo.bits[2].last, Wall(30.3));
    // The sixth reply carried no error bit, so nothing stands any more, though BitsSeen() keeps
    // both.
    EXPECT_EQ(servo.standing, 0);
    EXPECT_EQ(servo.timeouts, 2u);  // the silent poll, and the one whose answer was garbled
    EXPECT_EQ(servo.checksumErrors, 1u);
    // The low end is the first poll's 35, the high end 81 from the hot replies; the last reply's
    // 50 moves neither.
    EXPECT_EQ(servo.temperature.low, 35);
    EXPECT_EQ(servo.temperature.high, 81);
    EXPECT_EQ(servo.voltage.low, 118);
    EXPECT_EQ(servo.voltage.high, 121);
    EXPECT_EQ(servo.load.low, -700);
    EXPECT_EQ(servo.load.high, 300);
    EXPECT_EQ(servo.lastReply, Wall(50.3));
}

// Several servos, worst first; clearing and new limits raise alerts anew; a reset of the link
// statistics loses no time-out already counted.
TEST(HealthTrackerTest, WorstFirstAndAlertsRaisedAnewAfterClear) {
    const Poll ok{}, silent{Poll::kSilent};
    const Poll hot{Poll::kStatus, ControlTable::kErrOverheating, 120, 85};
    std::vector<BusChunk> chunks = Line(1, {ok, ok});
    for (const BusChunk& chunk : Line(2, {silent, ok}, 1)) chunks.push_back(chunk);
    for (const BusChunk& chunk : Line(3, {ok, hot}, 2)) chunks.push_back(chunk);
    for (const BusChunk& chunk : Line(4, {ok, Poll{Poll::kStatus, 0, 105}}, 3)) chunks.push_back(chunk);
    // Line() gives each servo's chunks in one run, but the monitor must get them in bus order.
    // Offsets of 0 to 3 ms keep the servos' exchanges from overlapping.
    std::sort(chunks.begin(), chunks.end(), [](const BusChunk& a, const BusChunk& b) { return a.when < b.when; });
    CHealthTracker tracker;
    tracker.SetLimits({std::nullopt, 110, std::nullopt});
    CPacketMonitor monitor(16, At(0));
    tracker.Take(Rows(monitor, chunks), monitor.Statistics());
    std::vector<uint8_t> order;
    for (const ServoHealth& servo : tracker.Servos()) order.push_back(servo.id);
    // Servo 3 has an alarm now, 4 is under the limit at 10.5 V, 2 missed one answer and 1 is
    // healthy.
    EXPECT_EQ(order, (std::vector<uint8_t>{3, 4, 2, 1}));
    // One for servo 3's overheating and one for servo 4's voltage; servo 2's time-out raises none.
    EXPECT_EQ(tracker.TakeAlerts().size(), 2u);

    monitor.ResetStatistics();
    // Shows the tracker the emptied statistics before the next time-out. Without this step servo
    // 2's total would go from 1 to 1, and comparing totals would find nothing new.
    tracker.Take({}, monitor.Statistics());
    tracker.Take(Rows(monitor, Line(2, {silent}, 3000)), monitor.Statistics());
    // Index 2 is servo 2 in the order checked above: one time-out before the reset and one after.
    EXPECT_EQ(tracker.Servos()[2].timeouts, 2u);

    tracker.SetLimits({std::nullopt, 100, std::nullopt});  // servo 4 is inside now
    EXPECT_TRUE(tracker.TakeAlerts().empty());
    // No new reply comes in: the last reading, 10.5 V, is judged again, and having been inside
    // 10.0 V in between it counts as a new crossing.
    tracker.SetLimits({std::nullopt, 110, std::nullopt});
    EXPECT_EQ(Texts(tracker.TakeAlerts()), (std::vector<std::string>{"ID 4: voltage 10.5 V, below the limit of 11.0 V"}));
    tracker.Clear();
    EXPECT_TRUE(tracker.Servos().empty());
    // The same alarm was already said before Clear(), so its return shows that the memory of
    // alerts was cleared too.
    tracker.Take(Rows(monitor, Line(3, {hot}, 6000)), monitor.Statistics());
    EXPECT_EQ(Texts(tracker.TakeAlerts()), (std::vector<std::string>{"ID 3 reports overheating"}));
}

// The saved table: JSON with every field, CSV with a line a servo in the table's order.
TEST(HealthTrackerTest, ExportsJsonAndCsv) {
    const Poll hot{Poll::kStatus, ControlTable::kErrOverheating | ControlTable::kErrOverload, 118, 81, -700};
    CHealthTracker tracker;
    std::vector<BusChunk> chunks = Line(2, {Poll{}, hot});
    for (const BusChunk& chunk : Line(1, {Poll{}}, 1)) chunks.push_back(chunk);
    std::sort(chunks.begin(), chunks.end(), [](const BusChunk& a, const BusChunk& b) { return a.when < b.when; });
    // Above the 81 degrees of the hot poll, so servo 2's state comes from its error bits alone.
    tracker.SetLimits({90, std::nullopt, std::nullopt});
    const std::vector<ServoHealth> servos = Watched(tracker, chunks);

    const nlohmann::json json = nlohmann::json::parse(HealthExport::Json(servos, tracker.Limits()));
    ASSERT_EQ(json["servos"].size(), 2u);
    // ID 2 comes first because the export keeps the order of Servos(), worst first, not that of
    // the IDs.
    const nlohmann::json& two = json["servos"][0];
    EXPECT_EQ(two["id"], 2);
    EXPECT_EQ(two["state"], "alarm now");
    EXPECT_EQ(two["alarm_now"], "overload, overheating");
    ASSERT_EQ(two["errors"].size(), 2u);
    // The array runs from the lowest bit up, overheating before overload, while the joined text in
    // alarm_now names them the other way round.
    EXPECT_EQ(two["errors"][0]["name"], "overheating");
    EXPECT_EQ(two["errors"][0]["first"], "1970-01-01T00:00:00.010Z");
    EXPECT_DOUBLE_EQ(two["voltage"]["min"].get<double>(), 11.8);
    EXPECT_EQ(two["load"]["min"], -700);
    EXPECT_EQ(json["limits"]["temperature_max"], 90);
    // A limit that is not set is still written, as null.
    EXPECT_TRUE(json["limits"]["voltage_min"].is_null());

    std::istringstream csv(HealthExport::Csv(servos));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], HealthExport::kCsvHeader);
    // The lists of errors contain a comma and are therefore quoted. The ranges span both polls: 35
    // to 81 degrees, 11.8 to 12.0 V, load -700 to 100.
    EXPECT_EQ(lines[1],
              "2,alarm now,\"overload, overheating\",\"overload, overheating\",1,1970-01-01T00:00:00.010Z,"
              "1970-01-01T00:00:00.010Z,35,81,11.8,12.0,-700,100,2,0,0,1970-01-01T00:00:00.010Z");
    EXPECT_EQ(lines[2].substr(0, 10), "1,healthy,");
}
