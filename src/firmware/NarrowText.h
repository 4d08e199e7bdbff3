#pragma once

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

}  // namespace NarrowText
