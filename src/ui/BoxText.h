// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The numbers a form's boxes accept, as the framework reads them: an integer in ASCII decimal
// digits with an optional sign, blanks and tabs around it allowed, within int; a byte box takes
// those from 0 to 255.
namespace BoxText {

std::optional<int> Int(const QString& text);
std::optional<uint8_t> Byte(const QString& text);

}  // namespace BoxText
