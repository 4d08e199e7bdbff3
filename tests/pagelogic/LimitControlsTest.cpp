// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "LimitControls.h"

using Bytes = std::vector<uint8_t>;
using Packets = std::vector<Bytes>;

namespace {

// The six WRITE parameter lists of apply, in sending order.
Packets Apply(const LimitControls& controls) {
    Packets packets;
    // The expected lists depend on kApplyOrder: addresses 6, 11, 12, 14, 17 and 18. Changing that
    // order breaks every row of ApplyPackets.
    for (auto step : LimitControls::kApplyOrder) packets.push_back(controls.ApplyParameters(step));
    return packets;
}

// Works on its own copy. PutDefaults leaves the temperature alone, so the controls passed in still
// show in the result: with kServoReply it stays 80, with the initial controls 100.
LimitControls Defaults(LimitControls controls = {}) {
    controls.PutDefaults();
    return controls;
}

// The span has a fixed extent of 13, so p must hold at least 13 bytes.
LimitReading Read(const Bytes& p) {
    return LimitReading::FromReply(std::span<const uint8_t, 13>(p.data(), 13));
}

// Words come low byte first: angle limits 0 and 1023, then at index 5 the temperature 0x50 = 80,
// the voltages 0x3C = 60 and 0xBE = 190 in tenths of a volt, and torque 1023. The last two bytes
// are the masks that go back to addresses 17 and 18.
const Bytes kServoReply{0x00, 0x00, 0xFF, 0x03, 0x00, 0x50, 0x3C,
                        0xBE, 0xFF, 0x03, 0x02, 0x24, 0x04};
// Everything beyond its slider: angles 2000 and 1500, temperature 150, voltages 5.0 and 20.0,
// torque 2000, masks with bit 7.
const Bytes kWildReply{0xD0, 0x07, 0xDC, 0x05, 0x00, 0x96, 0x32,
                       0xC8, 0xD0, 0x07, 0x02, 0xFF, 0xA4};

}  // namespace

TEST(LimitControlsTest, ApplyPackets) {
    struct Case {
        const char* what;
        LimitControls controls;
        Packets packets;
    };
    // In the wild reply both angles stop at 1023 (FF 03), and the masks lose bit 7: 0xFF becomes
    // 0x7F and 0xA4 becomes 0x24. In the last row the numbers are slider positions, some of them
    // inverted: temperature -20 stops at 0, which means 100, voltage 10 stops at 60, which means
    // 19.0 V, and torque 2000 stops at 1023, which means 0.
    const Case cases[] = {
        {"defaults without a read",
         Defaults(),
         {{6, 0x00, 0x00, 0xFF, 0x03},
          {11, 100},
          {12, 0x41, 0x82},
          {14, 0xFF, 0x03},
          {17, 0x24},
          {18, 0x24}}},
        {"initial controls",
         LimitControls{},
         {{6, 0, 0, 0, 0}, {11, 100}, {12, 60, 60}, {14, 0xFF, 0x03}, {17, 0}, {18, 0}}},
        {"as read from the servo",
         Read(kServoReply).controls,
         {{6, 0x00, 0x00, 0xFF, 0x03},
          {11, 80},
          {12, 60, 190},
          {14, 0xFF, 0x03},
          {17, 0x24},
          {18, 0x04}}},
        {"read values beyond the sliders go back as the slider ends",
         Read(kWildReply).controls,
         {{6, 0xFF, 0x03, 0xFF, 0x03},
          {11, 100},
          {12, 60, 190},
          {14, 0xFF, 0x03},
          {17, 0x7F},
          {18, 0x24}}},
        {"defaults keep the temperature read",
         Defaults(Read(kServoReply).controls),
         {{6, 0x00, 0x00, 0xFF, 0x03},
          {11, 80},
          {12, 0x41, 0x82},
          {14, 0xFF, 0x03},
          {17, 0x24},
          {18, 0x24}}},
        {"positions outside the slider ranges",
         LimitControls{-5, 5000, -20, 10, 300, 2000, 0x80, 0xFF},
         {{6, 0, 0, 0xFF, 0x03}, {11, 100}, {12, 190, 60}, {14, 0, 0}, {17, 0}, {18, 0x7F}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Apply(c.controls), c.packets);
    }
}

// The texts show what the servo sent, even where the slider stopped at its end; without a reply
// (the initial controls, the default values) they show what the controls hold.
TEST(LimitControlsTest, ReplyTextsShowTheValuesAsReceived) {
    struct Case {
        const char* what;
        // A reading carries the controls and the texts side by side, because the two differ once a
        // slider has stopped at its end: angle 2000 keeps its text while the control writes back
        // 1023.
        LimitReading reading;
        const char* minAngle;
        const char* maxAngle;
        const char* low;
        const char* high;
        const char* torque;
    };
    // The last row sets the inverted torque slider to 1023, which reads as torque 0.
    const Case cases[] = {
        {"servo", Read(kServoReply), "0", "1023", "6.0", "19.0", "1023"},
        {"wild", Read(kWildReply), "2000", "1500", "5.0", "20.0", "2000"},
        {"initial controls", LimitReading::FromControls({}), "0", "0", "6.0", "6.0", "1023"},
        {"defaults", LimitReading::FromControls(Defaults()), "0", "1023", "6.5", "13.0", "1023"},
        {"torque slider at the bottom", LimitReading::FromControls({0, 0, 0, 190, 190, 1023, 0, 0}),
         "0", "0", "6.0", "6.0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& reading = c.reading;
        EXPECT_EQ(reading.minAngleText, c.minAngle);
        EXPECT_EQ(reading.maxAngleText, c.maxAngle);
        EXPECT_EQ(reading.lowVoltageText, c.low);
        EXPECT_EQ(reading.highVoltageText, c.high);
        EXPECT_EQ(reading.torqueText, c.torque);
    }
}

// A Temperature Limit up to 100 goes back unchanged; above 100 it goes back as 100.
TEST(LimitControlsTest, TemperatureLimitRoundTrip) {
    struct Case {
        uint8_t read;
        uint8_t written;
    };
    for (auto c : {Case{0, 0}, Case{80, 80}, Case{100, 100}, Case{101, 100}, Case{255, 100}}) {
        Bytes reply = kServoReply;
        // Index 5 is the temperature; the other bytes stay those of an ordinary reply.
        reply[5] = c.read;
        // The value is cast to int for the message because a uint8_t would print as a character.
        EXPECT_EQ(Read(reply).controls.ApplyParameters(LimitControls::ApplyStep::kTemperatureLimit),
                  (Bytes{11, c.written}))
            << int(c.read);
    }
}
