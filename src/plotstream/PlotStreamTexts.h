// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the live-data stream says to the user, in one place (to be translated as a whole).
namespace PlotStreamTexts {

std::string BadTarget(const std::string& target);
std::string NoSuchHost(const std::string& host, const std::string& reason);
std::string NoSocket(const std::string& reason);

}  // namespace PlotStreamTexts
