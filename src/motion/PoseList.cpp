// SPDX-License-Identifier: GPL-3.0-or-later
#include "PoseList.h"

#include <algorithm>

#include "MotionFile.h"
#include "MotionTexts.h"

namespace PoseList {

namespace {

// Edits a vector of poses that the caller owns, keeping no state between calls. The calls that
// take an index pass it through one shared check before they touch the vector, so a refused call
// leaves the list as it was. The reason goes to why, which may be null when the caller doesn't
// want it.
bool Exists(const std::vector<MotionPose>& poses, size_t index, std::string* why) {
    if (index < poses.size()) return true;
    if (why) *why = MotionTexts::NoSuchPose(index);
    return false;
}

}  // namespace

// Counts up from 1 until no pose has that name, so with "Pose 1" and "Pose 3" present the new one
// is "Pose 2", still added at the end.
size_t Capture(std::vector<MotionPose>& poses, std::vector<int> positions, int moveMs) {
    size_t number = 1;
    const auto taken = [&](size_t n) {
        return std::any_of(poses.begin(), poses.end(), [&](const MotionPose& pose) {
            return pose.name == MotionTexts::PoseName(n);
        });
    };
    while (taken(number)) ++number;
    poses.push_back({MotionTexts::PoseName(number), moveMs, std::move(positions)});
    return poses.size() - 1;
}

bool Move(std::vector<MotionPose>& poses, size_t from, size_t to, std::string* why) {
    if (!Exists(poses, from, why) || !Exists(poses, to, why)) return false;
    const auto first = poses.begin();
    // Both branches rotate just the stretch between the two places. With A B C D, 0 to 2 gives B C
    // A D and 3 to 1 gives A D B C; equal indexes take the second branch and change nothing.
    if (from < to)
        std::rotate(first + static_cast<long>(from), first + static_cast<long>(from) + 1,
                    first + static_cast<long>(to) + 1);
    else
        std::rotate(first + static_cast<long>(to), first + static_cast<long>(from),
                    first + static_cast<long>(from) + 1);
    return true;
}

bool Remove(std::vector<MotionPose>& poses, size_t index, std::string* why) {
    if (!Exists(poses, index, why)) return false;
    poses.erase(poses.begin() + static_cast<long>(index));
    return true;
}

bool Rename(std::vector<MotionPose>& poses, size_t index, std::string name, std::string* why) {
    if (!Exists(poses, index, why)) return false;
    poses[index].name = std::move(name);
    return true;
}

bool SetMoveTime(std::vector<MotionPose>& poses, size_t index, int moveMs, std::string* why) {
    if (!Exists(poses, index, why)) return false;
    if (moveMs < MotionFile::kFewestMoveMs || moveMs > MotionFile::kMostMoveMs) {
        if (why)
            *why = MotionTexts::MoveTimeRange(MotionFile::kFewestMoveMs, MotionFile::kMostMoveMs);
        return false;
    }
    poses[index].moveMs = moveMs;
    return true;
}

}  // namespace PoseList
