// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "CtlContext.h"

// `vornakctl send ID INSTRUCTION [PARAMS...]`: one packet from the composer (PacketComposer), its
// bytes and decoded text shown before it goes out; a packet that writes id, baud_rate or
// status_return_level, or a RESET, is sent only after the user confirms (a terminal's y, or
// --yes). The packet monitor taps the line meanwhile: the request and every answer are printed
// as the monitor shows them, the answers paired with the request and decoded.
// Exit: 0 sent (and answered where an answer is due), 1 refused or not confirmed, 2 no answer to a
// PING or READ, 4 the answer carries error bits.
namespace CtlSend {

int Run(CtlContext& ctx, const std::vector<std::string>& args);

}  // namespace CtlSend
