// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoxText.h"

#include <QStringView>
#include <algorithm>

namespace BoxText {

namespace {

bool Blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool Digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

// QString::toInt alone would also take line breaks around the number, and trimmed() any Unicode
// space (the full-width space of a Chinese input method among them); the framework takes blanks
// and tabs only, as it takes ASCII digits only.
std::optional<int> Int(const QString& text) {
    QStringView number(text);
    while (!number.isEmpty() && Blank(number.front())) number = number.mid(1);
    while (!number.isEmpty() && Blank(number.back())) number.chop(1);
    const QStringView digits =
        !number.isEmpty() && (number.front() == QLatin1Char('+') || number.front() == QLatin1Char('-'))
            ? number.mid(1)
            : number;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), Digit)) return std::nullopt;
    bool ok = false;
    const int value = number.toInt(&ok);  // refuses what int cannot hold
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
