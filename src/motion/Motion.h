// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A movement of several servos: what was recorded of their positions, and the poses kept with it.
// Every sample and pose holds one position per servo, in the order of ids.
struct MotionSample {
    double time = 0;  // seconds since the recording began
    std::vector<int> positions;
};

struct MotionPose {
    std::string name;
    int moveMs = 1000;  // the move from the pose before to this one
    std::vector<int> positions;
};

struct Motion {
    std::vector<uint8_t> ids;
    double rate = 0;  // samples a second per servo that the recording reached
    std::vector<MotionSample> samples;
    std::vector<MotionPose> poses;
};
