// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotStreamTexts.h"

#include "UserText.h"

namespace PlotStreamTexts {

namespace {

using UserText::Pair;

// Keeps each message as a pair of an English and a Chinese text; the functions below pick one of
// the two and fill in its %s places. Both texts of a pair need the same places in the same order,
// since one call with one list of arguments serves either.
constexpr Pair kBadTarget{"not a place to send samples to: \"%s\" (HOST:PORT expected, PORT 1..65535)",
                          "不是可以发送采样的地址：\"%s\"（应为 主机:端口，端口 1..65535）"};
constexpr Pair kNoSuchHost{"cannot send samples to %s: %s", "无法向 %s 发送采样：%s"};
constexpr Pair kNoSocket{"cannot open a socket for the samples: %s", "无法为采样打开套接字：%s"};

}  // namespace

std::string BadTarget(const std::string& target) {
    return UserText::Format(UserText::Pick(kBadTarget), target.c_str());
}

std::string NoSuchHost(const std::string& host, const std::string& reason) {
    return UserText::Format(UserText::Pick(kNoSuchHost), host.c_str(), reason.c_str());
}

std::string NoSocket(const std::string& reason) { return UserText::Format(UserText::Pick(kNoSocket), reason.c_str()); }

}  // namespace PlotStreamTexts
