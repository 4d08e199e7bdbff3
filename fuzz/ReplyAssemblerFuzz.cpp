// The reply assembler of every receiving window, each with the LENs its window handles, all fed
// the same bytes. A handler checks what it is given against the bytes that came in — the two
// header bytes right before the body, its own LEN, a good checksum, the rest of the body cleared —
// and decodes the parameters as its page does. A plain reading of the framing rules says which
// byte completes a good packet, so a packet dispatched twice, late or not at all is caught too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "CCurveSeries.h"
#include "CReplyAssembler.h"
#include "ControlTable.h"
#include "DriveCommands.h"
#include "FuzzCheck.h"
#include "LimitControls.h"
#include "ServoPacket.h"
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

// What the pages do with a reply's parameters, as far as it goes without widgets.
void ControlSettings(const Body& b) {
    if (auto baud = ControlTable::CodeToBaud(b[3])) FUZZ_CHECK(ControlTable::BaudToCode(*baud) == b[3]);
}

void LimitSettings(const Body& b) {
    const LimitReading reading = LimitReading::FromReply(std::span<const uint8_t, 13>(&b[3], 13));
    for (auto step : LimitControls::kApplyOrder) {
        const std::vector<uint8_t> write = reading.controls.ApplyParameters(step);
        FUZZ_CHECK(write.size() >= 2);
        if (write[0] == ControlTable::kTemperatureLimit) FUZZ_CHECK(write[1] <= 100);
    }
}

void DemoMirror(const Body& b) {
    const auto goal = DriveCommands::GoalPosition(Word(b[3], b[4]), DriveCommands::kCentre);
    FUZZ_CHECK(goal[0] == ControlTable::kGoalPosition && goal[1] == b[3] && goal[2] == b[4]);
}

CCurveSeries g_series;

void CurveSample(const Body& b) {
    if (b[0] != kServo) return;
    g_series.Append(CCurveSeries::FromReply(std::span<const uint8_t, 12>(&b[3], 12)));
    FUZZ_CHECK(g_series.Size() <= static_cast<size_t>(g_series.Capacity()) + 1);
}

struct Receiver {
    CReplyAssembler assembler;
    std::array<bool, CReplyAssembler::kMaxLen + 1> handles{};
    uint64_t dispatched = 0;
    uint64_t expected = 0;

    // A handler for len that checks the packet, counts it and then does what the page does.
    template <typename Decode>
    void Handle(uint8_t len, Decode decode) {
        handles[len] = true;
        assembler.SetHandler(len, [this, len, decode](const Body& body) {
            CheckPacket(body, len);
            ++dispatched;
            decode(body);
        });
    }
};

// The dispatch tables of the main window (during a search), the Control, Limit, Demo and Version
// pages and the curve plot control.
struct Receivers {
    Receiver mainWindow, control, limit, curvePlot, demo, version;
    int firmware = -1;  // the Version page's first answer

    Receivers() {
        auto none = [](const Body&) {};
        mainWindow.Handle(2, none);  // ping reply
        control.Handle(3, none);   // torque
        control.Handle(10, none);  // status
        control.Handle(15, ControlSettings);
        limit.Handle(4, none);  // read position
        limit.Handle(15, LimitSettings);
        curvePlot.Handle(4, none);  // acceleration, passed on
        curvePlot.Handle(6, none);  // compliance, passed on
        curvePlot.Handle(14, CurveSample);
        demo.Handle(4, DemoMirror);
        // The Version page resets its assembler on a reply from another servo; its query takes
        // the firmware version, then the model code.
        version.Handle(3, [this](const Body& b) {
            if (b[0] != kServo) {
                version.assembler.Reset();
            } else if (firmware < 0) {
                firmware = b[3];
            } else {
                (void)ServoVersion::Text(static_cast<uint8_t>(firmware), b[3]);
                firmware = -1;
            }
        });
    }

    std::array<Receiver*, 6> All() {
        return {&mainWindow, &control, &limit, &curvePlot, &demo, &version};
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
        for (Receiver* receiver : receivers.All()) {
            receiver->assembler.OnByte(data[i]);
            if (len >= 0 && receiver->handles[len]) ++receiver->expected;
            FUZZ_CHECK(receiver->dispatched == receiver->expected);
            FUZZ_CHECK(receiver->assembler.ByteCount() <= CReplyAssembler::kBodySize);
        }
    }
    return 0;
}
