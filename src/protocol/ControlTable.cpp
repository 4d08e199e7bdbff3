// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlTable.h"

#include "UserText.h"

namespace ControlTable {

// Converts between line speeds and baud codes, spells out error bits and computes line times from
// the header's constant tables, keeping no state of its own. Both error texts walk kErrorBits from
// bit 6 down and append bit 7 by hand, since that table has no row for it. AnswerWindow builds on
// LineTime.
uint8_t BaudToCode(uint32_t baud) {
    for (const auto& entry : kBaudCodes)
        if (entry.baud == baud) return entry.code;
    return 0;
}

std::optional<uint32_t> CodeToBaud(uint8_t code) {
    for (const auto& entry : kBaudCodes)
        if (entry.code == code) return entry.baud;
    return std::nullopt;
}

std::string ErrorNames(uint8_t bits) {
    std::string text;
    for (const ErrorBit& bit : kErrorBits) {
        if (!(bits & bit.mask)) continue;
        if (!text.empty()) text += ", ";
        text += bit.english;
    }
    if (bits & 0x80) text += text.empty() ? "bit 7" : ", bit 7";
    return text;
}

std::string ErrorNamesShown(uint8_t bits) {
    constexpr UserText::Pair kSeparator{", ", "、"};
    const char* separator = UserText::Pick(kSeparator);
    // Compares the pointers, not the characters: the English pick is handed to ErrorNames.
    if (separator == kSeparator.english) return ErrorNames(bits);
    std::string text;
    for (const ErrorBit& bit : kErrorBits)
        if (bits & bit.mask) text += (text.empty() ? "" : separator) + std::string(bit.lampLabel);
    if (bits & 0x80) text += text.empty() ? "bit 7" : std::string(separator) + "bit 7";
    return text;
}

std::chrono::microseconds LineTime(uint32_t rate, size_t bytes) {
    if (rate == 0) return std::chrono::microseconds(0);
    // Widened to 64 bits before multiplying; 8 bytes at 115200 baud give 694 us, the fraction
    // dropped.
    return std::chrono::microseconds(static_cast<int64_t>(bytes) * 10 * 1000000 / rate);
}

std::chrono::microseconds AnswerWindow(uint32_t rate, size_t requestBytes, size_t replyBytes) {
    return LineTime(rate, requestBytes + replyBytes) + kLongestReturnDelay + std::chrono::microseconds(500);
}

}  // namespace ControlTable
