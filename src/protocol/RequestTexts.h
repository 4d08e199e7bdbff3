// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UserText.h"

// What requests to servos and writes of their settings tell users, in one place: printf formats
// filled by UserText::Format, each in English and Chinese (UserText::Pick: the GUI's language;
// vornakctl and every file keep English).
namespace RequestTexts {

// Requests.
inline constexpr UserText::Pair kNoAnswer{"ID %d: no answer at %u baud", "ID %d：在 %u 波特率下无应答"};
// The same arguments fill whichever language is picked, so both formats of a pair must take the
// same types in the same order.
inline constexpr UserText::Pair kRefused{"ID %d: refused, error %s", "ID %d：被拒绝，错误 %s"};
inline constexpr UserText::Pair kReports{"ID %d reports %s", "ID %d 报告%s"};
// The byte count received is a size_t and the other three arguments are ints; any other type for
// %zu is undefined behaviour in printf.
inline constexpr UserText::Pair kWrongSize{"ID %d: READ %d answered with %zu bytes instead of %d",
                                           "ID %d：READ %d 的应答有 %zu 个字节，而不是 %d 个"};

// Writes of settings.
inline constexpr UserText::Pair kIdInUse{"ID %d already answers at %u baud: two servos would share it; nothing was written",
                                         "ID %d 已在 %u 波特率下应答：两个舵机将共用该 ID；未写入任何内容"};
// Fits only before the first write goes out, since it promises that the servo is unchanged.
inline constexpr UserText::Pair kNoAnswerNothingWritten{"ID %d: no answer at %u baud; nothing written",
                                                        "ID %d：在 %u 波特率下无应答；未写入任何内容"};
inline constexpr UserText::Pair kRateNotHere{"the port's rate is not changed here", "此处不改变端口的波特率"};
inline constexpr UserText::Pair kPortNotAgain{"the port did not open again at %u baud: %s", "端口未能以 %u 波特率重新打开：%s"};
// The rate comes before the reason here too, but this text also rules out a write, so the port has
// to be tried first.
inline constexpr UserText::Pair kPortCannot{"the port cannot open at %u baud (%s); nothing written",
                                            "端口无法以 %u 波特率打开（%s）；未写入任何内容"};
inline constexpr UserText::Pair kUnconfirmed{"%s; %s unconfirmed", "%s；%s 未确认"};
// The Chinese brackets the second argument, which keeps both arguments in the English order.
inline constexpr UserText::Pair kRefusedFor{"%s for %s", "%s（%s）"};
inline constexpr UserText::Pair kServoRefused{"ID %d refused %s", "ID %d 拒绝了 %s"};
// The servo already has the new rate at this point, so unlike kPortCannot the text must not say
// that nothing was written.
inline constexpr UserText::Pair kRateGivenNoPort{"ID %d was given %u baud, but the port did not open at it: %s",
                                                 "已为 ID %d 设置 %u 波特率，但端口无法以该波特率打开：%s"};
inline constexpr UserText::Pair kNoAnswerAfterRate{"ID %d does not answer at %u baud after its rate was written",
                                                   "写入波特率后，ID %d 在 %u 波特率下无应答"};
// The ID kept comes first, the ID attempted second: 1 and 7 read "ID 1 kept its ID: the write of
// ID 7 was not taken".
inline constexpr UserText::Pair kKeptId{"ID %d kept its ID: the write of ID %d was not taken",
                                        "ID %d 保留了原 ID：ID %d 的写入未被接受"};
inline constexpr UserText::Pair kNoAnswerAfterId{"ID %d does not answer after the ID write (nor ID %d) at %u baud",
                                                 "写入 ID 后，ID %d（以及 ID %d）在 %u 波特率下均无应答"};
// Tells only of the silence; whether the write took effect stays open.
inline constexpr UserText::Pair kNoAnswerAfterWrite{"ID %d: no answer at %u baud after a write",
                                                    "ID %d：写入后在 %u 波特率下无应答"};

// Files written whole.
inline constexpr UserText::Pair kCannotWriteIn{"cannot write in %s: %s", "无法在 %s 中写入：%s"};
inline constexpr UserText::Pair kCannotWrite{"cannot write the file: %s", "无法写入文件：%s"};
inline constexpr UserText::Pair kCannotMakeFolder{"cannot make the folder %s: %s", "无法创建文件夹 %s：%s"};
// The Chinese names the folder first, so the arguments are numbered: "arm", "json" and "/tmp" read
// "no free name for arm.json in /tmp". A format that numbers one argument must number all of them.
inline constexpr UserText::Pair kNoFreeName{"no free name for %1$s.%2$s in %3$s", "%3$s 中没有可用于 %1$s.%2$s 的名称"};

// Settings backups read back.
inline constexpr UserText::Pair kModel{"%s (code %d)", "%s（代码 %d）"};
// Has no conversion, so it can fill the %s of kModel: with code 9 that reads "model (code 9)".
inline constexpr UserText::Pair kUnknownModel{"model", "型号"};
inline constexpr UserText::Pair kMissingKey{"missing key %s", "缺少键 %s"};
inline constexpr UserText::Pair kNotAByte{"%s: a number 0..255 expected", "%s：应为 0..255 的数字"};
inline constexpr UserText::Pair kNotJson{"not JSON", "不是 JSON"};
inline constexpr UserText::Pair kNotABackup{"not a backup file (no \"format\": \"%s\")", "不是备份文件（没有 \"format\": \"%s\"）"};
inline constexpr UserText::Pair kBackupVersion{"backup format version %d expected", "应为版本 %d 的备份格式"};
inline constexpr UserText::Pair kNotWhole{"%s: a whole number expected", "%s：应为整数"};
// The value is passed as text, so even a number too large for an int can be shown.
inline constexpr UserText::Pair kOutOfRange{"%s: %s is out of range", "%s：%s 超出范围"};
inline constexpr UserText::Pair kNotKept{"%s: not a register a backup holds", "%s：不是备份中保存的寄存器"};
// The backup's model comes first; both are strings, so the compiler would not notice a swap.
inline constexpr UserText::Pair kOtherModel{"a backup of %s, the servo is %s", "这是 %s 的备份，而舵机是 %s"};

}  // namespace RequestTexts
