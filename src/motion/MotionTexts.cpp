// SPDX-License-Identifier: GPL-3.0-or-later
#include "MotionTexts.h"

#include "UserText.h"

namespace MotionTexts {

namespace {

using UserText::Format;
using UserText::Pair;
using UserText::Pick;

// Each text in English and Chinese: the GUI shows it in its language; vornakctl keeps English.
constexpr Pair kNotJson{"not a motion file: the text is not JSON", "不是动作文件：内容不是 JSON"};
constexpr Pair kNotAnObject{"not a motion file: the text is not a JSON object", "不是动作文件：内容不是 JSON 对象"};
// In each pair both languages must take the same arguments with the same types, because one Format
// call serves either of them.
constexpr Pair kNotAMotion{"not a motion file (format \"%s\")", "不是动作文件（格式为 \"%s\"）"};
constexpr Pair kNewerVersion{"a motion file of version %d: this program reads version %d",
                             "版本为 %d 的动作文件：本程序只能读取版本 %d"};
// The place comes first, then the key: servos[0]: "id" is missing.
constexpr Pair kMissing{"%s: \"%s\" is missing", "%s：缺少 \"%s\""};
// The second part is a phrase that says what belongs there, so a description must read well before
// "expected".
constexpr Pair kNotA{"%s: %s expected", "%s：应为%s"};
constexpr Pair kNoServos{"no servos", "没有舵机"};
// Counts are size_t and need %zu; IDs and positions are passed as int and use %d.
constexpr Pair kTooManyServos{"%zu servos: at most %zu move together", "%zu 个舵机：最多 %zu 个舵机一起运动"};
constexpr Pair kListedTwice{"servo %d is there twice", "舵机 %d 出现了两次"};
constexpr Pair kPositionCount{"%s: %zu positions for %zu servos", "%s：%zu 个位置对应 %zu 个舵机"};
constexpr Pair kTimeGoesBack{"%s: its time is before the sample's before it", "%s：时间早于前一个采样"};
constexpr Pair kMapUnknown{"the motion has no servo %d to map", "该动作中没有可映射的舵机 %d"};
constexpr Pair kMapShared{"two servos of the motion would both be servo %d", "动作中的两个舵机将同为舵机 %d"};
// Three decimals, so the time shown is rounded to a millisecond: sample 3 at 0.0384 s reads "frame
// 3 (0.038 s)".
constexpr Pair kFrame{"frame %zu (%.3f s)", "第 %zu 帧（%.3f 秒）"};
constexpr Pair kPose{"pose %zu \"%s\"", "姿态 %zu \"%s\""};
// Also serves as the description in the "expected" text, so a bad move time reads: poses[0]
// "move_ms": a move time of 10..600000 ms expected.
constexpr Pair kMoveTimeRange{"a move time of %d..%d ms", "运动时间应为 %d..%d 毫秒"};
constexpr Pair kNoSuchPose{"there is no pose %zu", "没有姿态 %zu"};
constexpr Pair kNoSamples{"the motion holds no recorded samples to play", "该动作没有可播放的录制采样"};
constexpr Pair kNoPoses{"the motion holds no poses to play", "该动作没有可播放的姿态"};
// %g drops needless zeros, so limits of 0.1 and 10 appear just like that.
constexpr Pair kSpeedRange{"the speed is a factor of %g to %g", "速度倍率应为 %g 到 %g"};
// The arguments are numbered because the Chinese sentence names the baud rate before the servo.
// With plain conversions the two would be swapped there, so the numbers must follow the order in
// NotAnswering.
constexpr Pair kNotAnswering{"servo %1$d of the motion cannot be read at %2$u baud (%3$s): map its ID to a servo on the bus",
                             "无法以 %2$u 波特率读取动作中的舵机 %1$d（%3$s）：请把它的 ID 映射到总线上的舵机"};
constexpr Pair kWheelMode{"servo %d turns as a motor (both angle limits 0): it cannot go to a position",
                          "舵机 %d 处于电机模式（两个角度限制均为 0）：无法转到指定位置"};
// The text says that nothing was moved, so it suits only a check made before the first step is
// sent, as MotionPlan::Refusal is meant to be used.
constexpr Pair kOutsideLimits{"%s: servo %d's goal %d is outside its angle limits %d..%d; nothing was moved",
                              "%s：舵机 %d 的目标位置 %d 超出其角度限制 %d..%d；未转动任何舵机"};
constexpr Pair kTorqueOff{"servo %d has its torque off: playing turns it on, which was not allowed",
                          "舵机 %d 的扭矩已关闭：播放需要开启扭矩，但未获允许"};
constexpr Pair kLeadIn{"to the start", "移到起始位置"};
constexpr Pair kTorqueOn{"torque on", "开启扭矩"};
constexpr Pair kStoppedHolding{"stopped: the servos hold where they are", "已停止：舵机停在当前位置"};
constexpr Pair kStoppedLimp{"stopped: the servos' torque is off", "已停止：舵机扭矩已关闭"};
constexpr Pair kStoppedBeforeMoving{"stopped before anything moved", "在任何舵机转动之前已停止"};
constexpr Pair kRateRange{"a rate of %g to %g samples a second", "采样率应为每秒 %g 到 %g 次"};
// The reason opens the sentence, so it should be a phrase without a full stop.
constexpr Pair kLost{"%s after %.1f s; the samples up to then are kept", "%s（%.1f 秒后）；此前的采样已保留"};

}  // namespace

// The language is picked at each call and the result is a string of the caller's own.
std::string NotJson() { return Pick(kNotJson); }
std::string NotAnObject() { return Pick(kNotAnObject); }
// Format takes C strings for %s, hence c_str() here and below; the string it points into lives
// until the call is over.
std::string NotAMotion(const std::string& format) { return Format(Pick(kNotAMotion), format.c_str()); }
std::string NewerVersion(int version, int readable) { return Format(Pick(kNewerVersion), version, readable); }
std::string Missing(const std::string& where, const std::string& key) {
    return Format(Pick(kMissing), where.c_str(), key.c_str());
}
std::string NotA(const std::string& where, const std::string& what) {
    return Format(Pick(kNotA), where.c_str(), what.c_str());
}
// Picks the description in the same call as the sentence around it, so that the two are in one
// language.
std::string NotA(const std::string& where, const Pair& what) { return NotA(where, std::string(Pick(what)));
}
std::string NoServos() { return Pick(kNoServos); }
std::string TooManyServos(size_t servos, size_t most) { return Format(Pick(kTooManyServos), servos, most); }
// The ID is taken as an int to match %d; a uint8_t from a motion's list converts without loss.
std::string ListedTwice(int id) { return Format(Pick(kListedTwice), id); }
std::string PositionCount(const std::string& where, size_t positions, size_t servos) {
    return Format(Pick(kPositionCount), where.c_str(), positions, servos);
}
std::string TimeGoesBack(const std::string& where) { return Format(Pick(kTimeGoesBack), where.c_str()); }
std::string MapUnknown(int id) { return Format(Pick(kMapUnknown), id); }
std::string MapShared(int id) { return Format(Pick(kMapShared), id); }
// Places in the file are written as a path into the JSON and count from 0, the same in both
// languages: the third servo is servos[2].
std::string ServoAt(size_t index) { return "servos[" + std::to_string(index) + "]"; }
std::string SampleAt(size_t index) { return "samples[" + std::to_string(index) + "]"; }
std::string PoseAt(size_t index) { return "poses[" + std::to_string(index) + "]"; }
// number counts from 1 and the callers add the one, so samples[0] in a file error is frame 1 in a
// playback.
std::string Frame(size_t number, double seconds) { return Format(Pick(kFrame), number, seconds); }
std::string Pose(size_t number, const std::string& name) { return Format(Pick(kPose), number, name.c_str()); }
// A name kept in files: English.
std::string PoseName(size_t number) { return "Pose " + std::to_string(number); }
// The limits come in as arguments, so the text follows the constants in MotionFile.h when they
// change.
std::string MoveTimeRange(int fewest, int most) { return Format(Pick(kMoveTimeRange), fewest, most); }
// Unlike Pose, this takes an index from 0 and adds the one itself: index 4 is reported as pose 5.
// Passing a number already counted from 1 would name the wrong pose.
std::string NoSuchPose(size_t index) { return Format(Pick(kNoSuchPose), index + 1); }

std::string NoSamples() { return Pick(kNoSamples); }
std::string NoPoses() { return Pick(kNoPoses); }
std::string SpeedRange(double fewest, double most) { return Format(Pick(kSpeedRange), fewest, most); }
// The arguments keep this order for both languages; the numbered conversions in kNotAnswering put
// each in its place.
std::string NotAnswering(int id, uint32_t rate, const std::string& reason) {
    return Format(Pick(kNotAnswering), id, rate, reason.c_str());
}
std::string WheelMode(int id) { return Format(Pick(kWheelMode), id); }
// low and high are expected in ascending order, which MotionPlan::Refusal sees to before it calls.
std::string OutsideLimits(const std::string& where, int id, int goal, int low, int high) {
    return Format(Pick(kOutsideLimits), where.c_str(), id, goal, low, high);
}
std::string TorqueOff(int id) { return Format(Pick(kTorqueOff), id); }
std::string LeadIn() { return Pick(kLeadIn); }
std::string TorqueOn() { return Pick(kTorqueOn); }
std::string StoppedHolding() { return Pick(kStoppedHolding); }
std::string StoppedLimp() { return Pick(kStoppedLimp); }
std::string StoppedBeforeMoving() { return Pick(kStoppedBeforeMoving); }

std::string RateRange(double fewest, double most) { return Format(Pick(kRateRange), fewest, most); }
// seconds is shown with one decimal, so 12.34 reads "after 12.3 s".
std::string Lost(const std::string& reason, double seconds) { return Format(Pick(kLost), reason.c_str(), seconds); }

}  // namespace MotionTexts
