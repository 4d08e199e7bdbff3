// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlProgress.h"

#include <algorithm>

namespace CtlProgress {

// Formats the upload's block counts as text for the caller to print; both forms show the counts as
// given, and only the bar's length is limited.
std::string Bar(int64_t done, int64_t total) {
    // Rounds down, then clamps: 2 of 8 gives 2 * 40 / 8 = 10 marks, and 9 of 8 gives 45, cut to
    // 40. A total of 0 takes the other branch, which avoids the division and shows a full bar.
    const int64_t filled = total > 0 ? std::clamp<int64_t>(done * kBarWidth / total, 0, kBarWidth) : kBarWidth;
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '.') +
           "] " + std::to_string(done) + "/" + std::to_string(total) + " blocks";
}

std::string Line(int64_t done, int64_t total) { return "block " + std::to_string(done) + "/" + std::to_string(total); }

}  // namespace CtlProgress
