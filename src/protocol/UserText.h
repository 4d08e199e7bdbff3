// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The texts the core shows users are printf formats kept together per module (the modules'
// *Texts.h), so that a second language replaces the formats, never the code that fills them.
namespace UserText {

// The format filled in, as snprintf does.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace UserText
