// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every text that code puts into a control comes as an English/Chinese pair; the language flag
// picks one. The flag is 0 (English) for the whole run.
struct CTextPair {
    const char* english;
    const char* chinese;
};

namespace TextPairs {

// 0 = English, anything else = Chinese. Set once before any window exists; the core's texts that
// windows show (UserText::Pick) follow.
int LanguageFlag();
void SetLanguageFlag(int flag);

// The text of the pair that the language flag picks.
QString Text(const CTextPair& pair);
// A toggle button keeps its state only in its text: true when text is either text of the pair.
bool Matches(const QString& text, const CTextPair& pair);

inline constexpr CTextPair kOpen{"Open", "打开"};
inline constexpr CTextPair kClose{"Close", "关闭"};
inline constexpr CTextPair kSearch{"Search", "开始查找"};
inline constexpr CTextPair kStop{"Stop", "停止"};
inline constexpr CTextPair kFoundNone{"Found:0 devices", "找到：0 个设备"};
inline constexpr CTextPair kFoundCount{"Found:%1 devices", "找到：%1个设备"};
inline constexpr CTextPair kRun{"Run", "运行"};
inline constexpr CTextPair kDraw{"Draw", "开始绘图"};
inline constexpr CTextPair kStart{"Start", "开始"};
inline constexpr CTextPair kSwing{"Swing", "摆动"};
inline constexpr CTextPair kDegrees{"%1 deg", "%1 ℃"};
inline constexpr CTextPair kPeriodTooShort{"The period must be at least 1 ms.", "周期至少为 1 毫秒。"};
inline constexpr CTextPair kPlotFont{"Times New Roman", "宋体"};
// The tool windows, from the tools button, the drag strip's menu and the servo list's menu.
inline constexpr CTextPair kTools{"Tools", "工具"};
inline constexpr CTextPair kToolsTip{"Packet monitor, servo health, servo check, register table, ID assignment, motions by hand, "
                                     "live data to PlotJuggler and quick scan",
                                     "数据包监视器、舵机健康状况、舵机检查、寄存器表、ID 分配、手动示教动作、实时数据发送到 PlotJuggler 和快速扫描"};
inline constexpr CTextPair kPacketMonitor{"Packet monitor", "数据包监视器"};
inline constexpr CTextPair kServoHealth{"Servo health", "舵机健康状况"};
inline constexpr CTextPair kCheckServos{"Check servos...", "检查舵机..."};
inline constexpr CTextPair kRegisterTable{"Register table", "寄存器表"};
inline constexpr CTextPair kAssignIds{"Assign IDs one by one...", "逐个分配舵机 ID..."};
inline constexpr CTextPair kMotions{"Motions by hand", "手动示教动作"};
inline constexpr CTextPair kPlotStream{"Live data to PlotJuggler", "实时数据发送到 PlotJuggler"};
inline constexpr CTextPair kQuickScan{"Quick scan (all rates)", "快速扫描（所有波特率）"};

}  // namespace TextPairs
