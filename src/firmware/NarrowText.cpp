// SPDX-License-Identifier: GPL-3.0-or-later
#include "NarrowText.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace NarrowText {

namespace {

// Converts in with the converter; invalid or incomplete input is replaced by `replacement`,
// one input byte at a time.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    // Without a converter for this pair the input comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        // E2BIG only means that the buffer is full: what it held is already appended, and the next
        // round goes on from src.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            out.append(replacement);  // EILSEQ or EINVAL: skip one byte
            ++src;
            --srcLeft;
            // Puts the converter back into its initial state after the skipped byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string ToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD"); }

std::string FromUtf8(std::string_view utf8) { return Convert("GBK//TRANSLIT", "UTF-8", utf8, "?"); }

size_t WholeLength(std::string_view gbk) {
    size_t at = 0;
    while (at < gbk.size()) {
        const auto byte = static_cast<uint8_t>(gbk[at]);
        const size_t length = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        // A lead byte without its partner is left out: for 41 B0 A1 B0, at stops at 3, since 3 + 2
        // exceeds 4.
        if (at + length > gbk.size()) break;
        at += length;
    }
    return at;
}

size_t CharacterStart(std::string_view gbk, size_t from) {
    // For B0 A1 0A 42 and from 1, places 1 and 2 follow B0 and A1, so the result is 3, right after
    // 0A.
    for (size_t at = from; at < gbk.size(); ++at)
        if (at == 0 || static_cast<uint8_t>(gbk[at - 1]) < 0x40) return at;
    return gbk.size();
}

}  // namespace NarrowText
