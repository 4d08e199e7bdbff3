// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Motion.h"

// The poses of a motion as the user edits them: captured from the servos, each with the time its
// move takes, reordered, renamed, deleted. An index out of range changes nothing and says so.
// Plain data: the owner's thread, no lock.
namespace PoseList {

inline constexpr int kDefaultMoveMs = 1000;

// Appends the positions as a pose named "Pose N" (the lowest N no pose has); its index.
size_t Capture(std::vector<MotionPose>& poses, std::vector<int> positions,
               int moveMs = kDefaultMoveMs);
// The pose at from goes to index to; the others keep their order.
bool Move(std::vector<MotionPose>& poses, size_t from, size_t to, std::string* why);
bool Remove(std::vector<MotionPose>& poses, size_t index, std::string* why);
bool Rename(std::vector<MotionPose>& poses, size_t index, std::string name, std::string* why);
// 10..600000 ms.
bool SetMoveTime(std::vector<MotionPose>& poses, size_t index, int moveMs, std::string* why);

}  // namespace PoseList
