// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the packet composer tells users, in one place: printf formats filled by UserText::Format.
namespace MonitorTexts {

inline constexpr const char* kNoInstruction =
    "no instruction named %s (PING, READ, WRITE, REG_WRITE, ACTION, RESET, BOOT, SYNC_WRITE or a number)";
inline constexpr const char* kNotAnId = "not a servo ID (0..253, 254 for all): %s";
inline constexpr const char* kNotHex = "%s: neither a register (see vornakctl registers) nor hexadecimal bytes (1E 00 02)";
inline constexpr const char* kOddHex = "%s: hexadecimal bytes come in pairs of digits";
inline constexpr const char* kNoRegister = "no register named %s (see vornakctl registers)";
inline constexpr const char* kMixed = "give the parameters by register names or as hexadecimal bytes, not both";
inline constexpr const char* kNeedsValue = "%s: a %s gives each register a value (NAME=VALUE)";
inline constexpr const char* kNoValueHere = "%s: a READ names registers without values";
inline constexpr const char* kNotFollowing = "%s does not follow %s: one %s writes registers that follow each other";
inline constexpr const char* kNamesMeanNothing = "%s takes no register names, only hexadecimal bytes";
inline constexpr const char* kSyncStart = "a SYNC_WRITE names its register first, then ID:VALUE for each servo";
inline constexpr const char* kTooLong = "%zu parameters: a packet holds at most %d";
inline constexpr const char* kConfirmWrite = "this writes %s: the servo may then answer at another ID or rate, or not at all";
inline constexpr const char* kConfirmReset = "RESET restores the factory settings: ID 1 at 1000000 baud";

}  // namespace MonitorTexts
