// SPDX-License-Identifier: GPL-3.0-or-later
// Live samples for PlotJuggler: a UDP listener of the test reads every message as PlotJugglerJson
// describes it; off, nothing is sent; the values taken from the rows of the packet monitor.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CStatusSniffer.h"
#include "CUdpPlotStream.h"
#include "ServoPacket.h"
#include "UdpListener.h"

using nlohmann::json;

namespace {

ServoSample Full(uint8_t id, int position) {
    ServoSample sample;
    sample.id = id;
    sample.position = position;
    sample.speed = -5;
    sample.load = 30;
    sample.voltage = 12.1;
    sample.temperature = 31;
    return sample;
}

}  // namespace

// Every message is one JSON object with the time in seconds and a group per servo; a stream
// started, stopped, started again sends only while on.
TEST(PlotStreamTest, EveryMessageParsesAndOffSendsNothing) {
    UdpListener listener;
    ASSERT_TRUE(listener.Bound());
    CUdpPlotStream stream;
    const ServoSample servos[] = {Full(1, 512), {2, 300, {}, {}, {}, {}}};
    stream.Send(servos);
    EXPECT_FALSE(listener.Receive(100)) << "off by default";

    std::string why;
    ASSERT_TRUE(stream.Start(listener.Target(), &why)) << why;
    const auto when =
        std::chrono::system_clock::time_point(std::chrono::microseconds(1797490923123456));
    constexpr int kMessages = 200;
    for (int i = 0; i < kMessages; ++i) stream.Send(servos, when + std::chrono::milliseconds(i));
    for (int i = 0; i < kMessages; ++i) {
        const auto text = listener.Receive(2000);
        ASSERT_TRUE(text) << "message " << i;
        const json message = json::parse(*text);
        EXPECT_NEAR(message["timestamp"].get<double>(), 1797490923.123456 + i / 1000.0, 1e-6);
        EXPECT_EQ(message["servo_1"],
                  json::parse(
                      R"({"position":512,"speed":-5,"load":30,"voltage":12.1,"temperature":31})"));
        EXPECT_EQ(message["servo_2"], json::parse(R"({"position":300})")) << "only what was read";
        EXPECT_EQ(message.size(), 3u);
    }
    EXPECT_EQ(stream.Sent(), static_cast<uint64_t>(kMessages));
    EXPECT_EQ(stream.Dropped(), 0u);

    stream.Stop();
    EXPECT_FALSE(stream.IsOn());
    stream.Send(servos);
    EXPECT_FALSE(listener.Receive(100)) << "nothing once stopped";
    ASSERT_TRUE(stream.Start(listener.Target(), &why)) << why;
    stream.Send(servos);
    EXPECT_TRUE(listener.Receive(2000)) << "on again";
}

TEST(PlotStreamTest, TargetsAreHostAndPort) {
    struct Case {
        const char* text;
        const char* host;  // null: refused
        const char* port;
    };
    const Case cases[] = {
        {"localhost:9870", "localhost", "9870"},
        {"192.168.1.20:1", "192.168.1.20", "1"},
        {"[::1]:65535", "::1", "65535"},
        {"localhost", nullptr, nullptr},
        {"localhost:0", nullptr, nullptr},
        {"localhost:65536", nullptr, nullptr},
        {":9870", nullptr, nullptr},
        {"localhost:98x", nullptr, nullptr},
        {"localhost:-1", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto target = CUdpPlotStream::ParseTarget(c.text, &why);
        ASSERT_EQ(target.has_value(), c.host != nullptr) << c.text;
        if (target) {
            EXPECT_EQ(target->host, c.host);
            EXPECT_EQ(target->port, c.port);
        } else {
            EXPECT_NE(why.find("HOST:PORT expected"), std::string::npos) << why;
        }
    }
    CUdpPlotStream stream;
    std::string why;
    EXPECT_FALSE(stream.Start("nowhere", &why));
    EXPECT_FALSE(stream.IsOn());
}

// The rows another master's polling leaves on the line: each READ's answer gives the status
// registers it covers; answers that do not fit their READ give nothing.
TEST(PlotStreamTest, StatusFromTheRepliesOnTheLine) {
    const auto row = [](IBusTap::Direction direction, std::vector<uint8_t> bytes,
                        std::optional<uint8_t> instruction = {}) {
        MonitorRow monitorRow;
        monitorRow.row.kind = BusRow::Kind::kPacket;
        monitorRow.row.direction = direction;
        monitorRow.row.intact = true;
        monitorRow.row.bytes = std::move(bytes);
        monitorRow.id = monitorRow.row.bytes[2];
        monitorRow.instruction =
            instruction ? instruction : std::optional<uint8_t>(monitorRow.row.bytes[4]);
        return monitorRow;
    };
    using ServoPacket::Build;
    const auto out = IBusTap::Direction::kWritten;
    const auto in = IBusTap::Direction::kRead;
    const uint8_t read = ServoPacket::kRead;
    // Present position 0x0200, speed -3 (0x0403), load 20, 12.3 V, 35 °C.
    const std::vector<uint8_t> status{0x00, 0x02, 0x03, 0x04, 20, 0, 123, 35};
    struct Case {
        const char* what;
        std::vector<MonitorRow> rows;
        std::optional<ServoSample> sample;
    };
    const Case cases[] = {
        {"READ 36, 8",
         {row(out, Build(3, read, {36, 8})), row(in, Build(3, 0, status), read)},
         ServoSample{3, 512, -3, 20, 12.3, 35}},
        {"READ 30, 12 (the Curve page)",
         {row(out, Build(4, read, {30, 12})),
          row(in, Build(4, 0, {9, 9, 9, 9, 9, 9, 0x00, 0x02, 0x03, 0x04, 20, 0}), read)},
         ServoSample{4, 512, -3, 20, {}, {}}},
        {"READ 36, 2",
         {row(out, Build(5, read, {36, 2})), row(in, Build(5, 0, {0xFF, 0x03}), read)},
         ServoSample{5, 1023, {}, {}, {}, {}}},
        {"READ 6, 4: no status register",
         {row(out, Build(3, read, {6, 4})), row(in, Build(3, 0, {0, 0, 0xFF, 3}), read)},
         {}},
        {"answer of another size",
         {row(out, Build(3, read, {36, 8})), row(in, Build(3, 0, {1, 2}), read)},
         {}},
        {"answer from another servo",
         {row(out, Build(3, read, {36, 2})), row(in, Build(6, 0, {1, 2}), read)},
         {}},
        {"answer to a WRITE",
         {row(out, Build(3, ServoPacket::kWrite, {30, 0, 2})),
          row(in, Build(3, 0, std::vector<uint8_t>{}), 3)},
         {}},
        {"answer with nobody asking", {row(in, Build(3, 0, {0x00, 0x02}), read)}, {}},
        {"answer before its READ's row (the writer told it late)",
         {row(in, Build(5, 0, {0xFF, 0x03}), read), row(out, Build(5, read, {36, 2}))},
         ServoSample{5, 1023, {}, {}, {}, {}}},
        {"an early answer, then another request",
         {row(in, Build(5, 0, {0xFF, 0x03}), read), row(out, Build(5, read, {6, 4}))},
         {}},
        // Tapped in the middle of a page's poll: the first row is the answer to a READ it never
        // saw, and every request after it still gets its own answer (the 1-byte answer must not
        // stay paired with the next READ, and its answer with the one after, for ever).
        {"tapped between a READ and its answer",
         {row(in, Build(1, 0, {0}), read), row(out, Build(1, read, {36, 8})), row(in, Build(1, 0, status), read),
          row(out, Build(1, read, {24, 1})), row(in, Build(1, 0, {0}), read)},
         ServoSample{1, 512, -3, 20, 12.3, 35}},
    };
    for (const Case& c : cases) {
        CStatusSniffer sniffer;
        std::optional<ServoSample> got;
        for (const MonitorRow& each : c.rows)
            if (auto heard = sniffer.OnRow(each)) got = heard->sample;
        ASSERT_EQ(got.has_value(), c.sample.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->id, c.sample->id) << c.what;
        EXPECT_EQ(got->position, c.sample->position) << c.what;
        EXPECT_EQ(got->speed, c.sample->speed) << c.what;
        EXPECT_EQ(got->load, c.sample->load) << c.what;
        EXPECT_EQ(got->voltage, c.sample->voltage) << c.what;
        EXPECT_EQ(got->temperature, c.sample->temperature) << c.what;
    }
}
