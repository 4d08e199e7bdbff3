// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl check [IDS]`: the non-destructive check (CServoCheck) of each servo named (N, A-B,
// or lists of them), or of every servo the quick scan finds at --rate within --ids; --move adds
// the small move. A line a servo with a line a step below it (--json: one object a servo, then a
// summary), and with --junit FILE a JUnit XML report written whole or not at all. Exit 0 only when
// every servo passed, 5 when one failed, 2 when no servo answered a scan.
namespace CtlCheck {

int Run(CtlContext& ctx, const std::vector<std::string>& args);

}  // namespace CtlCheck
