// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserText.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace UserText {

// Fills printf formats into strings of exactly the needed length and picks between two languages
// by one process-wide flag, which is atomic so that threads can share it.
std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The measuring pass uses up its argument list, so writing needs a copy.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

namespace {
std::atomic<bool> g_chinese{false};
}  // namespace

void SetChinese(bool chinese) { g_chinese.store(chinese); }

const char* Pick(const Pair& pair) { return g_chinese.load() ? pair.chinese : pair.english; }

}  // namespace UserText
