// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// What the main window's port box names: a port number, opened as "COM n" (the rule of the number
// boxes), or a device path — the text without the spaces around it, starting with '/'.
struct PortBoxChoice {
    int number = 0;  // when path is empty
    QString path;

    static std::optional<PortBoxChoice> FromText(const QString& text);
};
