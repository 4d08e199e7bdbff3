// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The two art sets: Chinese is built into the program, English goes into the language pack.
enum class Language { Chinese, English };

// One text of the art in both languages (UTF-8 literals).
struct Text {
    const char* zh = "";
    const char* en = "";

    QString in(Language language) const {
        return QString::fromUtf8(language == Language::Chinese ? zh : en);
    }
    bool empty() const { return zh[0] == '\0' && en[0] == '\0'; }
};
