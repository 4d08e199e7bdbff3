// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServoReplies.h"

#include "ControlTable.h"

namespace ServoReplies {

using ControlTable::Word;

namespace {

Signed SignedOf(uint8_t low, uint8_t high) {
    const ControlTable::SignedValue decoded = ControlTable::DecodeSigned(Word(low, high));
    return {decoded.value, decoded.negative};
}

}  // namespace

// The parameters of a reply start at body[3]; body[2] is the error byte.
uint8_t OneByte(const Body& body) { return body[3]; }

int Position(const Body& body) { return Word(body[3], body[4]); }

std::array<uint8_t, 2> Acceleration(const Body& body) { return {body[3], body[4]}; }

// Reorders the parameters P0..P3 as P2, P3, P1, P0 to match the panel's rows.
std::array<uint8_t, 4> Compliance(const Body& body) { return {body[5], body[6], body[4], body[3]}; }

Status StatusOf(const Body& body) {
    const uint8_t* p = &body[3];
    // The voltage byte counts tenths: 74 becomes 7.4.
    return {Word(p[0], p[1]), SignedOf(p[2], p[3]), SignedOf(p[4], p[5]), p[6] / 10.0f, p[7], body[2]};
}

Settings SettingsOf(const Body& body) {
    const uint8_t* p = &body[3];
    Settings settings{};
    // A code without a rate leaves baud empty, so the page can keep its present choice.
    if (auto baud = ControlTable::CodeToBaud(p[0])) settings.baud = static_cast<int>(*baud);
    settings.returnDelay = p[1];
    settings.motorMode = Word(p[2], p[3]) == 0 && Word(p[4], p[5]) == 0;
    // The last of the 13 bytes read from the baud rate register on; a level out of range stays
    // empty.
    if (p[12] <= ControlTable::kReturnAll) settings.returnLevel = p[12];
    return settings;
}

}  // namespace ServoReplies
