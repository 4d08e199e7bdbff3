// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
// What a value of the file must be (the what of NotA).
inline constexpr const char* kServoList = "a list of servos";
inline constexpr const char* kSampleList = "a list of samples";
inline constexpr const char* kPoseList = "a list of poses";
inline constexpr const char* kPositionList = "a list of positions";
inline constexpr const char* kPositionRange = "positions 0..1023";
inline constexpr const char* kAnObject = "an object";
inline constexpr const char* kServoId = "a servo ID 0..253";
inline constexpr const char* kSeconds = "seconds from 0";
inline constexpr const char* kText = "a text";
inline constexpr const char* kWholeNumber = "a whole number";
std::string NoServos();
std::string TooManyServos(size_t servos, size_t most);
std::string ListedTwice(int id);
std::string PositionCount(const std::string& where, size_t positions, size_t servos);
std::string TimeGoesBack(const std::string& where);
std::string MapUnknown(int id);
std::string MapShared(int id);
// Where in a file or a playback: "samples[3]", "frame 4 (0.120 s)", "pose 2 "Wave"".
inline constexpr const char* kFile = "the file";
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
