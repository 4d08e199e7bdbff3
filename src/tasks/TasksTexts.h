// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tasks tell users, in one place: printf formats filled by UserText::Format.
namespace TasksTexts {

// The firmware recovery.
inline constexpr const char* kRecoveryCaught = "the boot loader answered after %.1f s";
inline constexpr const char* kRecoveryTimedOut =
    "no boot loader answered within %d s: was the servo switched off and on again while waiting?";
inline constexpr const char* kRecoveryCancelled = "recovery cancelled";
inline constexpr const char* kRecoveryCountdown =
    "Switch the servo off and on again now (only that servo on the line): %d s left";

}  // namespace TasksTexts
