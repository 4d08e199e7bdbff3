#include "BoxText.h"

namespace BoxText {

std::optional<int> Int(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The integer rule, so that "-0" and "+7" are bytes as they are integers.
std::optional<uint8_t> Byte(const QString& text) {
    const auto value = Int(text);
    if (!value || *value < 0 || *value > 255) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

}  // namespace BoxText
