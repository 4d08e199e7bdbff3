// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl record FILE ID...` and `vornakctl play FILE`: the motion engine (CMotionRecorder,
// CMotionPlayer) on the command line's bus, holding the line alone and unpaced. Both run until
// they end or Ctrl+C, SIGTERM or --time stop them (CCtlInterrupt): a recording then writes what it
// has, a playback leaves nothing queued and stops its servos (they hold, or go limp with --limp),
// and the port is closed as after any command.
namespace CtlMotion {

int Record(CtlContext& ctx, const std::vector<std::string>& args);
// The servo IDs among words; none, with the error line written, when one is not an ID.
std::optional<std::vector<uint8_t>> Ids(CtlContext& ctx, std::span<const std::string> words);
int Play(CtlContext& ctx, const std::vector<std::string>& args);

}  // namespace CtlMotion
