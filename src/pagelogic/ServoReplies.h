// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

#include "CReplyAssembler.h"

// The servo answers the windows read, and each receiving window's table of which LEN is which
// answer. A window binds its handlers through its table, so the LENs live here once, for the
// windows and for the reply-assembler fuzz target alike.
namespace ServoReplies {

using Body = CReplyAssembler::Body;

enum class Reply : uint8_t {
    Ping,          // LEN 2: no parameters
    OneByte,       // LEN 3: one register byte (torque enable, firmware version, model code)
    Position,      // LEN 4: Present Position
    Acceleration,  // LEN 4: the two acceleration registers
    Compliance,    // LEN 6: margins and slopes
    Status,        // LEN 10: position, speed, load, voltage, temperature
    Sample,        // LEN 14: the curve plot's sample
    Settings,      // LEN 15: the Control page's settings block
    Limits,        // LEN 15: the Limit page's limits block
};

struct Route {
    uint8_t len;
    Reply reply;
};

// The receiving windows: the main window during a search, the pages and the curve plot control.
inline constexpr std::array kSearch{Route{2, Reply::Ping}};
inline constexpr std::array kControl{Route{3, Reply::OneByte}, Route{10, Reply::Status}, Route{15, Reply::Settings}};
inline constexpr std::array kLimit{Route{15, Reply::Limits}, Route{4, Reply::Position}};
inline constexpr std::array kCurvePlot{Route{14, Reply::Sample}, Route{6, Reply::Compliance},
                                       Route{4, Reply::Acceleration}};
inline constexpr std::array kDemo{Route{4, Reply::Position}};
inline constexpr std::array kVersion{Route{3, Reply::OneByte}};

inline constexpr std::array<std::span<const Route>, 6> kReceivers{kSearch, kControl, kLimit,
                                                                   kCurvePlot, kDemo, kVersion};

// The LEN table gives reply; a reply the table lacks does not compile where it is constant.
constexpr uint8_t Len(std::span<const Route> table, Reply reply) {
    for (const Route& route : table)
        if (route.reply == reply) return route.len;
    throw std::logic_error("reply not in this window's table");
}

// Binds handler to the LEN of reply in a window's table (Bind<kControl, Reply::Status>): a reply
// the window's table lacks does not compile.
template <const auto& Table, Reply reply, typename Handler>
void Bind(CReplyAssembler& assembler, Handler handler) {
    static constexpr uint8_t kLen = Len(Table, reply);
    assembler.SetHandler(kLen, std::move(handler));
}

// A speed or load: bits 0..9 the magnitude, bit 10 the direction. A set direction bit reads as the
// negative magnitude ("-0" for a zero magnitude); otherwise the whole word is the value.
struct Signed {
    int value;
    bool negative;
};

struct Status {
    int position;
    Signed speed;
    Signed load;
    float volts;
    int temperature;  // °C
    uint8_t errors;   // the reply's error byte
};

struct Settings {
    std::optional<int> baud;  // none for a code without a rate
    uint8_t returnDelay;
    bool motorMode;  // both angle limits 0
    std::optional<uint8_t> returnLevel;  // none above "return all"
};

uint8_t OneByte(const Body& body);
int Position(const Body& body);
std::array<uint8_t, 2> Acceleration(const Body& body);
// The compliance values in the tool panel's row order 1..4.
std::array<uint8_t, 4> Compliance(const Body& body);
Status StatusOf(const Body& body);
Settings SettingsOf(const Body& body);

}  // namespace ServoReplies
