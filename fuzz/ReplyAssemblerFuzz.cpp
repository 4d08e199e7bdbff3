// SPDX-License-Identifier: GPL-3.0-or-later
// The reply assembler of every receiving window, each bound through its window's LEN table, all fed
// the same bytes. A handler checks what it is given against the bytes that came in — the two
// header bytes right before the body, its own LEN, a good checksum, the rest of the body cleared —
// and decodes the parameters as its page does. A plain reading of the framing rules says which
// byte completes a good packet, so a packet dispatched twice, late or not at all is caught too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "CCurveSeries.h"
#include "CReplyAssembler.h"
#include "ControlTable.h"
#include "DriveCommands.h"
#include "FuzzCheck.h"
#include "LimitControls.h"
#include "ServoPacket.h"
#include "ServoReplies.h"
#include "ServoVersion.h"

namespace {

using Body = CReplyAssembler::Body;
using ControlTable::Word;

constexpr uint8_t kServo = 1;  // the servo the pages work on

// The bytes being fed and the index of the current one, for the handlers' checks.
struct Feed {
    const uint8_t* data = nullptr;
    size_t at = 0;
};
Feed g_feed;

void CheckPacket(const Body& body, int len) {
    FUZZ_CHECK(body[1] == len);
    const size_t bodyBytes = static_cast<size_t>(len) + 2;
    FUZZ_CHECK(g_feed.at + 1 >= bodyBytes + 2);
    const uint8_t* start = g_feed.data + g_feed.at + 1 - bodyBytes;
    FUZZ_CHECK(start[-2] == ServoPacket::kHeader && start[-1] == ServoPacket::kHeader);
    for (size_t i = 0; i < bodyBytes; ++i) FUZZ_CHECK(body[i] == start[i]);
    for (size_t i = bodyBytes; i < body.size(); ++i) FUZZ_CHECK(body[i] == 0);
    FUZZ_CHECK(ServoPacket::Checksum(body.data(), len + 1) == body[len + 1]);
}

CCurveSeries g_series;

// What the windows do with a reply's parameters, as far as it goes without widgets.
void Decode(ServoReplies::Reply reply, const Body& b) {
    using ServoReplies::Reply;
    switch (reply) {
        case Reply::Ping:
        case Reply::OneByte:
        case Reply::Acceleration:
        case Reply::Compliance: break;
        case Reply::Position: {
            const auto goal = DriveCommands::GoalPosition(ServoReplies::Position(b), DriveCommands::kCentre);
            FUZZ_CHECK(goal[0] == ControlTable::kGoalPosition && goal[1] == b[3] && goal[2] == b[4]);
            break;
        }
        case Reply::Status: {
            // Speed and load: a set direction bit gives the negative magnitude, else the word.
            const ServoReplies::Status status = ServoReplies::StatusOf(b);
            const std::pair<ServoReplies::Signed, uint16_t> words[] = {{status.speed, Word(b[5], b[6])},
                                                                       {status.load, Word(b[7], b[8])}};
            for (auto [reading, raw] : words) {
                FUZZ_CHECK(reading.negative == ((raw & ControlTable::kDirectionBit) != 0));
                FUZZ_CHECK(reading.value == (reading.negative ? -(raw & ControlTable::kMagnitudeMask) : raw));
            }
            break;
        }
        case Reply::Settings: {
            const ServoReplies::Settings settings = ServoReplies::SettingsOf(b);
            if (settings.baud) FUZZ_CHECK(ControlTable::BaudToCode(*settings.baud) == b[3]);
            if (settings.returnLevel) FUZZ_CHECK(*settings.returnLevel <= ControlTable::kReturnAll);
            break;
        }
        case Reply::Limits: {
            const LimitReading reading = LimitReading::FromReply(std::span<const uint8_t, 13>(&b[3], 13));
            for (auto step : LimitControls::kApplyOrder) {
                const std::vector<uint8_t> write = reading.controls.ApplyParameters(step);
                FUZZ_CHECK(write.size() >= 2);
                if (write[0] == ControlTable::kTemperatureLimit) FUZZ_CHECK(write[1] <= 100);
            }
            break;
        }
        case Reply::Sample:
            if (b[0] != kServo) break;
            g_series.Append(CCurveSeries::FromReply(std::span<const uint8_t, 12>(&b[3], 12)));
            FUZZ_CHECK(g_series.Size() <= static_cast<size_t>(g_series.Capacity()) + 1);
            break;
    }
}

// One receiving window: its assembler bound through the window's LEN table.
struct Receiver {
    CReplyAssembler assembler;
    std::array<bool, CReplyAssembler::kMaxLen + 1> handles{};
    uint64_t dispatched = 0;
    uint64_t expected = 0;
    int firmware = -1;  // the Version page's first answer

    void Bind(std::span<const ServoReplies::Route> table, bool versionPage) {
        for (const ServoReplies::Route& route : table) {
            FUZZ_CHECK(!handles[route.len]);  // one reply per LEN in each window
            handles[route.len] = true;
            assembler.SetHandler(route.len, [this, route, versionPage](const Body& body) {
                CheckPacket(body, route.len);
                ++dispatched;
                Decode(route.reply, body);
                if (versionPage) OnVersionByte(body);
            });
        }
    }

    // The Version page resets its assembler on a reply from another servo; its query takes the
    // firmware version, then the model code.
    void OnVersionByte(const Body& b) {
        if (b[0] != kServo) {
            assembler.Reset();
        } else if (firmware < 0) {
            firmware = ServoReplies::OneByte(b);
        } else {
            (void)ServoVersion::Text(static_cast<uint8_t>(firmware), ServoReplies::OneByte(b));
            firmware = -1;
        }
    }
};

struct Receivers {
    std::array<Receiver, ServoReplies::kReceivers.size()> all;

    Receivers() {
        for (size_t i = 0; i < all.size(); ++i)
            all[i].Bind(ServoReplies::kReceivers[i], ServoReplies::kReceivers[i].data() == ServoReplies::kVersion.data());
    }
};

// The framing rules read plainly: the LEN of the good packet a byte completes, or -1.
class PlainFraming {
public:
    int OnByte(uint8_t b) {
        if (!m_open) {
            if (b == ServoPacket::kHeader && m_previous == ServoPacket::kHeader) {
                m_open = true;
                m_previous = 0;
                m_count = 0;
            } else {
                m_previous = b;
            }
            return -1;
        }
        m_body[m_count++] = b;
        if (m_count == 2 && m_body[1] > CReplyAssembler::kMaxLen) m_open = false;
        if (!m_open || m_count < 2 || m_count < m_body[1] + 2) return -1;
        m_open = false;
        const int len = m_body[1];
        uint8_t sum = 0;
        for (int i = 0; i <= len; ++i) sum = static_cast<uint8_t>(sum + m_body[i]);
        return static_cast<uint8_t>(~sum) == m_body[len + 1] ? len : -1;
    }

private:
    uint8_t m_previous = 0;
    bool m_open = false;
    int m_count = 0;
    std::array<uint8_t, CReplyAssembler::kMaxLen + 2> m_body{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Receivers receivers;
    PlainFraming framing;
    g_series.Clear();
    g_series.SetCapacity(8);
    g_feed.data = data;
    for (size_t i = 0; i < size; ++i) {
        g_feed.at = i;
        const int len = framing.OnByte(data[i]);
        for (Receiver& receiver : receivers.all) {
            receiver.assembler.OnByte(data[i]);
            if (len >= 0 && receiver.handles[len]) ++receiver.expected;
            FUZZ_CHECK(receiver.dispatched == receiver.expected);
            FUZZ_CHECK(receiver.assembler.ByteCount() <= CReplyAssembler::kBodySize);
        }
    }
    return 0;
}
