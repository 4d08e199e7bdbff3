// SPDX-License-Identifier: GPL-3.0-or-later
// The Download page's GBK text, fed arbitrary bytes both ways. GBK to UTF-8 always gives valid
// UTF-8 (what the log view shows); valid UTF-8 without U+FFFD goes to GBK that converts back
// without a replacement character; ASCII passes both ways unchanged.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "NarrowText.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The C library's own verdict, independent of NarrowText's replacement loop.
bool ValidUtf8(std::string_view text) {
    static const iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char buffer[1024];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string shown = NarrowText::ToUtf8(input);
    FUZZ_CHECK(ValidUtf8(shown));

    const std::string gbk = NarrowText::FromUtf8(input);
    FUZZ_CHECK(ValidUtf8(NarrowText::ToUtf8(gbk)));
    if (ValidUtf8(input) && input.find(kReplacement) == std::string_view::npos)
        FUZZ_CHECK(NarrowText::ToUtf8(gbk).find(kReplacement) == std::string::npos);

    if (std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        FUZZ_CHECK(shown == input && gbk == input);
    return 0;
}
