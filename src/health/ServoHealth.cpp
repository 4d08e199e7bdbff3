// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServoHealth.h"

#include <algorithm>

// Folds each new reading into a running range, and works out from the per-bit records, at each
// call, the mask of bits seen and the earliest and latest error times.
void ServoHealth::Span::Take(int value) {
    low = std::min(low.value_or(value), value);
    high = std::max(high.value_or(value), value);
    latest = value;
}

uint8_t ServoHealth::BitsSeen() const {
    uint8_t seen = 0;
    for (size_t bit = 0; bit < bits.size(); ++bit)
        if (bits[bit].count) seen |= static_cast<uint8_t>(1u << bit);
    return seen;
}

// Entries with count 0 hold only default times and are skipped; with none counted the result is
// empty.
std::optional<ServoHealth::WallClock> ServoHealth::FirstError() const {
    std::optional<WallClock> first;
    for (const BitSeen& bit : bits)
        if (bit.count) first = std::min(first.value_or(bit.first), bit.first);
    return first;
}

std::optional<ServoHealth::WallClock> ServoHealth::LastError() const {
    std::optional<WallClock> last;
    for (const BitSeen& bit : bits)
        if (bit.count) last = std::max(last.value_or(bit.last), bit.last);
    return last;
}
