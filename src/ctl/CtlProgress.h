// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The upload's progress as vornakctl shows it: on a terminal one bar redrawn in place, elsewhere
// one line per block. Both count the image's blocks (CXmodemUpload::BlockCount), so the last one
// reads "8/8" whatever the image's size; a count past the total shows a full bar.
namespace CtlProgress {

inline constexpr int kBarWidth = 40;

// "[##########..............................] 2/8 blocks", without the carriage return.
std::string Bar(int64_t done, int64_t total);
// "block 2/8".
std::string Line(int64_t done, int64_t total);

}  // namespace CtlProgress
