// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UserText.h"

// What the servos' health and the servo check tell users, in one place: printf formats filled by
// UserText::Format, each in English and Chinese (UserText::Pick: the GUI's language; vornakctl's
// reports and every file stay English). The states' and steps' names are words of the files.
namespace HealthTexts {

// A servo's state in the health table, worst last (ServoHealth::Severity).
inline constexpr const char* kSeverity[] = {"healthy", "link errors", "alarm seen before", "over a limit",
                                            "alarm now"};

// Alerts: said once per servo and condition.
inline constexpr UserText::Pair kAlertAlarm{"ID %d reports %s", "ID %d 报告%s"};
inline constexpr UserText::Pair kAlertTemperature{"ID %d: temperature %d °C, above the limit of %d °C", "ID %d：温度 %d °C，超过上限 %d °C"};
inline constexpr UserText::Pair kAlertVoltageLow{"ID %d: voltage %.1f V, below the limit of %.1f V", "ID %d：电压 %.1f V，低于下限 %.1f V"};
inline constexpr UserText::Pair kAlertVoltageHigh{"ID %d: voltage %.1f V, above the limit of %.1f V", "ID %d：电压 %.1f V，高于上限 %.1f V"};

// The check's steps, by name, and what each found.
inline constexpr const char* kStepNames[] = {"ping", "registers", "alarm", "voltage", "temperature", "move"};
inline constexpr UserText::Pair kNoAnswer{"no answer to a ping at %u baud", "在 %u 波特率下 PING 无应答"};
inline constexpr UserText::Pair kAnswered{"answered at %u baud", "在 %u 波特率下应答"};
inline constexpr UserText::Pair kRefused{"the ping was refused: error 0x%02X (%s)", "PING 被拒绝：错误 0x%02X（%s）"};
inline constexpr UserText::Pair kUnreadable{"registers %d..%d could not be read: %s", "寄存器 %d..%d 无法读取：%s"};
inline constexpr UserText::Pair kAllInRange{"%d registers read, each inside its range", "已读取 %d 个寄存器，均在范围内"};
inline constexpr UserText::Pair kNoAlarm{"no alarm bit", "无报警位"};
inline constexpr UserText::Pair kAlarm{"alarm bits 0x%02X (%s)", "报警位 0x%02X（%s）"};
inline constexpr UserText::Pair kVoltageInside{"%.1f V, inside %.1f..%.1f V", "%.1f V，在 %.1f..%.1f V 之内"};
inline constexpr UserText::Pair kVoltageOutside{"%.1f V, outside its limits %.1f..%.1f V", "%.1f V，超出限值 %.1f..%.1f V"};
inline constexpr UserText::Pair kTemperatureInside{"%d °C, within its limit of %d °C", "%d °C，未超过上限 %d °C"};
inline constexpr UserText::Pair kTemperatureOutside{"%d °C, above its limit of %d °C", "%d °C，超过上限 %d °C"};
inline constexpr UserText::Pair kNotChecked{"not checked: %s", "未检查：%s"};
inline constexpr UserText::Pair kNoPing{"no answer", "无应答"};
inline constexpr UserText::Pair kNoRegisters{"the registers could not be read", "寄存器无法读取"};
inline constexpr UserText::Pair kMoveSkipped{"not moved: a step before it failed", "未转动：之前的步骤未通过"};
inline constexpr UserText::Pair kMoveWheel{"not moved: wheel mode (both angle limits 0) has no position to reach", "未转动：轮式模式（两个角度限制均为 0）没有可到达的位置"};
inline constexpr UserText::Pair kMoveNoRoom{"not moved: the angle limits %d..%d leave no room for a move of %d", "未转动：角度限制 %d..%d 容不下 %d 的转动"};
inline constexpr UserText::Pair kMoved{"moved %d -> %d -> %d within %d of each goal, %.2f s and %.2f s", "已转动 %d -> %d -> %d，误差均在 %d 之内，用时 %.2f 秒和 %.2f 秒"};
inline constexpr UserText::Pair kMoveMissed{"goal %d not reached within %.2f s: at %d (allowed %d away)", "%2$.2f 秒内未到达目标 %1$d：位于 %3$d（允许偏差 %4$d）"};
inline constexpr UserText::Pair kMoveWriteFailed{"the move could not be written: %s", "转动指令无法写入：%s"};
inline constexpr UserText::Pair kMoveLost{"position could not be read during the move", "转动过程中无法读取位置"};
inline constexpr UserText::Pair kNotRestored{"not left as it was: %s", "未恢复原状：%s"};
inline constexpr UserText::Pair kRegisterChanged{"%s reads %d, was %d", "%s 读得 %d，原为 %d"};
inline constexpr UserText::Pair kNoRateChange{"the check never changes the rate", "检查从不改变波特率"};
inline constexpr UserText::Pair kSummary{"%d of %d servos passed", "%2$d 个舵机中 %1$d 个通过"};
inline constexpr UserText::Pair kServoPassed{"ID %d at %u baud: passed", "ID %d（%u 波特率）：通过"};
inline constexpr UserText::Pair kServoFailed{"ID %d at %u baud: FAILED: %s", "ID %d（%u 波特率）：未通过：%s"};

}  // namespace HealthTexts
