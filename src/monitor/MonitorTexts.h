// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UserText.h"

// What the packet composer tells users, in one place: printf formats filled by UserText::Format,
// each in English and Chinese (UserText::Pick: the GUI's language; vornakctl keeps English).
namespace MonitorTexts {

// Holds the message texts that PacketComposer.cpp picks by language and, where they have
// placeholders, fills through UserText::Format. One argument list serves both languages, so the
// two texts of a pair need the same placeholders in the same order and of the same types. kMixed,
// kSyncStart and kConfirmReset are used as picked, without formatting, so a placeholder there
// would reach the user as it stands.
inline constexpr UserText::Pair kNoInstruction{
    "no instruction named %s (PING, READ, WRITE, REG_WRITE, ACTION, RESET, BOOT, SYNC_WRITE or a number)",
    "没有名为 %s 的指令（PING、READ、WRITE、REG_WRITE、ACTION、RESET、BOOT、SYNC_WRITE 或一个数字）"};
// Serves both the ID word of a packet and the part before the colon in ID:VALUE.
inline constexpr UserText::Pair kNotAnId{"not a servo ID (0..253, 254 for all): %s", "不是舵机 ID（0..253，254 表示全部）：%s"};
// Hexadecimal is the last reading tried for a word, so a mistyped register name ends here too.
inline constexpr UserText::Pair kNotHex{"%s: neither a register (see vornakctl registers) nor hexadecimal bytes (1E 00 02)",
                                        "%s：既不是寄存器名（见 vornakctl registers），也不是十六进制字节（1E 00 02）"};
inline constexpr UserText::Pair kOddHex{"%s: hexadecimal bytes come in pairs of digits", "%s：十六进制字节应为两位一组"};
inline constexpr UserText::Pair kNoRegister{"no register named %s (see vornakctl registers)",
                                            "没有名为 %s 的寄存器（见 vornakctl registers）"};
inline constexpr UserText::Pair kMixed{"give the parameters by register names or as hexadecimal bytes, not both",
                                       "参数请用寄存器名或十六进制字节给出，不能混用"};
inline constexpr UserText::Pair kNeedsValue{"%s: a %s gives each register a value (NAME=VALUE)",
                                            "%s：%s 需要为每个寄存器给出值（名称=值）"};
inline constexpr UserText::Pair kNoValueHere{"%s: a READ names registers without values", "%s：READ 只列出寄存器名，不带值"};
// Filled with the register out of place, the one before it, then the instruction.
inline constexpr UserText::Pair kNotFollowing{"%s does not follow %s: one %s writes registers that follow each other",
                                              "%s 不紧接在 %s 之后：一个 %s 只能写连续的寄存器"};
inline constexpr UserText::Pair kNamesMeanNothing{"%s takes no register names, only hexadecimal bytes",
                                                  "%s 不接受寄存器名，只接受十六进制字节"};
inline constexpr UserText::Pair kSyncStart{"a SYNC_WRITE names its register first, then ID:VALUE for each servo",
                                           "SYNC_WRITE 先写寄存器名，再为每个舵机写 ID:值"};
// The count is passed as a size_t and the limit after it, so their order matters.
inline constexpr UserText::Pair kTooLong{"%zu parameters: a packet holds at most %d", "%zu 个参数：一个数据包最多 %d 个"};
inline constexpr UserText::Pair kConfirmWrite{"this writes %s: the servo may then answer at another ID or rate, or not at all",
                                              "这将写入 %s：之后舵机可能以另一个 ID 或波特率应答，或者不再应答"};
inline constexpr UserText::Pair kConfirmReset{"RESET restores the factory settings: ID 1 at 1000000 baud",
                                              "RESET 恢复出厂设置：ID 1，波特率 1000000"};

}  // namespace MonitorTexts
