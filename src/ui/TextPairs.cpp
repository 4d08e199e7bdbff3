// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextPairs.h"

#include <atomic>

#include "UserText.h"

namespace TextPairs {

namespace {
// Atomic, so one thread may read the flag while another sets it.
std::atomic<int> g_languageFlag{0};
}

int LanguageFlag() { return g_languageFlag.load(); }
void SetLanguageFlag(int flag) {
    g_languageFlag.store(flag);
    UserText::SetChinese(flag != 0);
}

QString Text(const CTextPair& pair) {
    return QString::fromUtf8(LanguageFlag() == 0 ? pair.english : pair.chinese);
}

// Ignores the flag and compares whole strings, so a filled-in text such as "Found:3 devices" does
// not match kFoundCount.
bool Matches(const QString& text, const CTextPair& pair) {
    return text == QString::fromUtf8(pair.english) || text == QString::fromUtf8(pair.chinese);
}

}  // namespace TextPairs
