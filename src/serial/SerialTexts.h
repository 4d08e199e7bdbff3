// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "UserText.h"

// What the serial layer says to the user, in one place: printf formats filled by
// UserText::Format, each in English and Chinese (UserText::Pick: the GUI's language; vornakctl and
// every file keep English).
namespace SerialTexts {

inline constexpr UserText::Pair kNotSerialPort{"not a serial port", "不是串口"};
inline constexpr UserText::Pair kRateNotSet{"the adapter cannot do %u baud (it set %u)",
                                            "适配器不支持 %u 波特率（它设置为 %u）"};

// A COM number that opens nothing (NoSuchCom): why, and the COM ports there are.
inline constexpr UserText::Pair kNoComLink{"no %1$s link in %2$s", "%2$s 中没有 %1$s 链接"};
inline constexpr UserText::Pair kPortFolderUnused{"the port folder %s is not used: %s", "串口目录 %s 未被使用：%s"};
inline constexpr UserText::Pair kNoSuchCom{
    "%s: no such port (%s; the ports are %s; `vornakctl ports` lists them with their adapters)",
    "%s：没有这个串口（%s；现有的串口：%s；`vornakctl ports` 可列出这些串口及其适配器）"};
inline constexpr UserText::Pair kNoSuchComNone{
    "%s: no such port (%s, and no serial devices at all; `vornakctl ports` lists the ports once an adapter is "
    "plugged in)",
    "%s：没有这个串口（%s，本机也没有任何串口设备；插上适配器后，可用 `vornakctl ports` 列出串口）"};

// The port list: why this user may not open a device.
inline constexpr UserText::Pair kNoSuchDevice{"no such device", "没有这个设备"};
inline constexpr UserText::Pair kJoinGroup{
    "only for the group %1$s: add yourself with `sudo usermod -aG %1$s $USER`, then log out and in again",
    "仅限 %1$s 组：用 `sudo usermod -aG %1$s $USER` 把自己加入该组，然后注销并重新登录"};
inline constexpr UserText::Pair kGroupNotYetActive{
    "only for the group %s (you are a member, but this login is older than that: log out and in again)",
    "仅限 %s 组（您已是该组成员，但本次登录早于加入：请注销并重新登录）"};
inline constexpr UserText::Pair kOwnerOnly{"only for its owner %s", "仅限其所有者 %s"};
inline constexpr UserText::Pair kNoPermission{"no read and write permission", "没有读写权限"};

// The port list's words.
inline constexpr const char* kNoCom = "-";
inline constexpr const char* kUsb = "USB ";
inline constexpr UserText::Pair kPseudoTerminal{"pseudo-terminal", "伪终端"};
inline constexpr UserText::Pair kSerialNumber{"serial %s", "序列号 %s"};
inline constexpr UserText::Pair kLatencyTimer{"latency timer %d ms", "延迟定时器 %d 毫秒"};
inline constexpr UserText::Pair kPartsBetween{", ", "，"};
inline constexpr UserText::Pair kNoAccess{"; no access: %s", "；无权访问：%s"};

// The latency timer after an open (vornakctl; the GUI says it in its own words).
inline constexpr const char* kLatencyHigh = ": the adapter's latency timer is ";
inline constexpr const char* kLatencyCannotLower = " ms after the open, not 1 ms (every answer may come up to that much later)";
inline constexpr const char* kLatencyFix =
    ". Fix: install Vornak's udev rule (60-vornak.rules, in the package) and plug the adapter in again, or once: "
    "echo 1 | sudo tee ";
inline constexpr const char* kLowLatencyRefused = "; the driver refused the low-latency request";

// The system's reasons for the errors an open of a port gives; English is the system's own text.
struct SystemReason {
    int error;
    const char* chinese;
};
inline constexpr SystemReason kSystemReasons[] = {
    {EACCES, "权限不足"},         {EPERM, "不允许的操作"},         {ENOENT, "没有那个文件或目录"},
    {EBUSY, "设备或资源忙"},      {ENODEV, "没有那个设备"},        {ENXIO, "没有那个设备或地址"},
    {EIO, "输入/输出错误"},       {EISDIR, "是一个目录"},          {EINVAL, "无效的参数"},
    {ELOOP, "符号链接的层数过多"}, {ENAMETOOLONG, "文件名过长"},
};
// The reason for error in the GUI's language (the system's text where it has no Chinese here).
inline std::string Reason(int error) {
    for (const SystemReason& reason : kSystemReasons)
        if (reason.error == error) return UserText::Pick({std::strerror(error), reason.chinese});
    return std::strerror(error);
}

}  // namespace SerialTexts
