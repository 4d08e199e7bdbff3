// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What check, send and flash --recover tell users on the command line, in one place: printf
// formats filled by UserText::Format.
namespace CtlTexts {

// check
inline constexpr const char* kNotIds = "not servo IDs (N, A-B or a comma-separated list within 0..253): %s";
inline constexpr const char* kCheckScanning = "Looking for servos %d-%d at %u baud";
inline constexpr const char* kNoServo = "no servo answered at %u baud";
inline constexpr const char* kStepLine = "  %-12s %-8s %s";
inline constexpr const char* kJUnitWritten = "JUnit report written to %s";
inline constexpr const char* kJUnitFailed = "%s: %s";

// send
inline constexpr const char* kSending = "sending %s";
// Ends without a line break, so the answer is typed on the same line. The capital N marks the
// default: anything but y, Y or yes counts as no.
inline constexpr const char* kConfirmPrompt = "%s. Send it? [y/N] ";
// Takes the same text as kConfirmPrompt, so that text has to read well before both endings.
inline constexpr const char* kNeedsYes = "%s; not sent (confirm with --yes)";
inline constexpr const char* kNotSent = "not sent";
inline constexpr const char* kNoAnswer = "no answer from ID %d at %u baud";
inline constexpr const char* kNoAnswerMayBe = "no answer (a servo answers this only at status_return_level 2)";
// Two digits at least: an error byte of 4 prints as 0x04.
inline constexpr const char* kReplyError = "ID %d answered with error bits 0x%02X (%s)";

// flash --recover
inline constexpr const char* kRecoverUsage = "usage: vornakctl flash --recover FILE";
inline constexpr const char* kFlashUsage = "usage: vornakctl flash ID FILE";
inline constexpr const char* kRecovering =
    "Recovering at %d baud: a download request every %d ms while the servo is switched off and on "
    "again; Ctrl+C cancels";
inline constexpr const char* kRecovered = "the recovered servo";
// The count has to be passed as a long long; int64_t is a plain long on some platforms.
inline constexpr const char* kUploaded = "uploaded %lld blocks to %s";
inline constexpr const char* kServo = "ID %d";

}  // namespace CtlTexts
