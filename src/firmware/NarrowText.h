// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The Download page keeps its log as narrow (8-bit) text in the GBK code page (CP936), the
// narrow code page of the systems the boot loaders' messages were written for, and shows it
// converted to Unicode. Conversions use the C library's iconv.
namespace NarrowText {

// GBK bytes to UTF-8. A byte that does not start a valid GBK character (a lone lead byte at the
// end included) is shown as U+FFFD; control characters pass as they are.
std::string ToUtf8(std::string_view gbk);
// UTF-8 to GBK; characters GBK cannot hold become '?'.
std::string FromUtf8(std::string_view utf8);

// The length of gbk without a lead byte (0x81..0xFE) at its end whose second byte has not come
// yet: text that arrives in pieces is converted up to there, the rest with the next piece.
size_t WholeLength(std::string_view gbk);
// The first place at or after from where a character starts for certain: right after a byte
// below 0x40, which is never the second byte of a GBK character. gbk.size() when there is none.
size_t CharacterStart(std::string_view gbk, size_t from);

}  // namespace NarrowText
