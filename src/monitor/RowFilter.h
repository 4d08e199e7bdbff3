// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "IBusTap.h"
#include "MonitorRow.h"

// Which rows to show: by servo ID, by instruction, by direction; an empty field lets every row
// through. An ID or instruction keeps only packets: a reply goes with its request's instruction,
// and a SYNC WRITE matches each ID it carries a block for.
struct RowFilter {
    std::optional<uint8_t> id{};
    std::optional<uint8_t> instruction{};
    std::optional<IBusTap::Direction> direction{};

    bool Matches(const MonitorRow& row) const;
};
