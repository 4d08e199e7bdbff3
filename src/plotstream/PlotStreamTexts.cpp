// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotStreamTexts.h"

namespace PlotStreamTexts {

std::string BadTarget(const std::string& target) {
    return "not a place to send samples to: \"" + target + "\" (HOST:PORT expected, PORT 1..65535)";
}

std::string NoSuchHost(const std::string& host, const std::string& reason) {
    return "cannot send samples to " + host + ": " + reason;
}

std::string NoSocket(const std::string& reason) {
    return "cannot open a socket for the samples: " + reason;
}

}  // namespace PlotStreamTexts
