// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortBoxChoice.h"

#include "BoxText.h"

// Tries a number first, then a path: " /dev/ttyUSB0 " gives the path without its spaces, "ttyUSB0"
// gives nullopt.
std::optional<PortBoxChoice> PortBoxChoice::FromText(const QString& text) {
    if (auto number = BoxText::Int(text)) return PortBoxChoice{*number, {}};
    QString path = text.trimmed();
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    return PortBoxChoice{0, path};
}
