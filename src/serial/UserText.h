// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The texts the core shows users are printf formats kept together per module (the modules'
// *Texts.h), so that a second language replaces the formats, never the code that fills them.
namespace UserText {

// The format filled in, as snprintf does.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A text of the core that the GUI shows in its language (the packet monitor's decoded rows);
// vornakctl and every file the program writes keep English.
struct Pair {
    const char* english;
    const char* chinese;
};
// Set with the GUI's language, before any window exists; English until then.
void SetChinese(bool chinese);
const char* Pick(const Pair& pair);
// The pair's format in the GUI's language, filled in.
template <typename... Values>
std::string Format(const Pair& pair, Values... values) {
    return Format(Pick(pair), values...);
}

}  // namespace UserText
