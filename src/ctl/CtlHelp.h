// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <span>
#include <string_view>

// vornakctl's help: the overview (`vornakctl --help`) and one page per command
// (`vornakctl help CMD`, `vornakctl CMD --help`), from one table of the commands.
namespace CtlHelp {

struct Topic {
    std::string_view name;
    std::string_view usage;    // "read ID NAME|ADDR [N]"
    std::string_view summary;  // one line for the overview
    std::string_view details;  // the command's page: what it does, its own options, examples
};

// Every command, in the overview's order.
std::span<const Topic> Topics();
const Topic* Find(std::string_view name);

std::string Overview();
std::string Page(const Topic& topic);

}  // namespace CtlHelp
