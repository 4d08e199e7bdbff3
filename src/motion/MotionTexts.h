// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "UserText.h"

// What the motion engine says to the user, in one place (to be translated as a whole). Each text is
// one line.
namespace MotionTexts {

// Files.
std::string NotJson();
std::string NotAnObject();
std::string NotAMotion(const std::string& format);
std::string NewerVersion(int version, int readable);
std::string Missing(const std::string& where, const std::string& key);
std::string NotA(const std::string& where, const std::string& what);
std::string NotA(const std::string& where, const UserText::Pair& what);
// What a value of the file must be (the what of NotA).
inline constexpr UserText::Pair kServoList{"a list of servos", "舵机列表"};
inline constexpr UserText::Pair kSampleList{"a list of samples", "采样列表"};
inline constexpr UserText::Pair kPoseList{"a list of poses", "姿态列表"};
inline constexpr UserText::Pair kPositionList{"a list of positions", "位置列表"};
inline constexpr UserText::Pair kPositionRange{"positions 0..1023", "0..1023 的位置"};
inline constexpr UserText::Pair kAnObject{"an object", "对象"};
inline constexpr UserText::Pair kServoId{"a servo ID 0..253", "0..253 的舵机 ID"};
inline constexpr UserText::Pair kSeconds{"seconds from 0", "从 0 起的秒数"};
inline constexpr UserText::Pair kText{"a text", "文本"};
inline constexpr UserText::Pair kWholeNumber{"a whole number", "整数"};
std::string NoServos();
std::string TooManyServos(size_t servos, size_t most);
std::string ListedTwice(int id);
std::string PositionCount(const std::string& where, size_t positions, size_t servos);
std::string TimeGoesBack(const std::string& where);
std::string MapUnknown(int id);
std::string MapShared(int id);
// Where in a file or a playback: "samples[3]", "frame 4 (0.120 s)", "pose 2 "Wave"".
inline constexpr UserText::Pair kFile{"the file", "文件"};
std::string ServoAt(size_t index);
std::string SampleAt(size_t index);
std::string PoseAt(size_t index);
std::string Frame(size_t number, double seconds);
std::string Pose(size_t number, const std::string& name);
std::string PoseName(size_t number);
std::string MoveTimeRange(int fewest, int most);
std::string NoSuchPose(size_t index);

// Playback.
std::string NoSamples();
std::string NoPoses();
std::string SpeedRange(double fewest, double most);
std::string NotAnswering(int id, uint32_t rate, const std::string& reason);
std::string WheelMode(int id);
std::string OutsideLimits(const std::string& where, int id, int goal, int low, int high);
std::string TorqueOff(int id);
std::string LeadIn();
std::string TorqueOn();
std::string StoppedHolding();
std::string StoppedLimp();
std::string StoppedBeforeMoving();

// Recording.
std::string RateRange(double fewest, double most);
std::string Lost(const std::string& reason, double seconds);

}  // namespace MotionTexts
