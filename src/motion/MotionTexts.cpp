// SPDX-License-Identifier: GPL-3.0-or-later
#include "MotionTexts.h"

#include <cstdio>

namespace MotionTexts {

namespace {

std::string Seconds(double seconds, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, seconds);
    return text;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::string NotJson() { return "not a motion file: the text is not JSON"; }
std::string NotAnObject() { return "not a motion file: the text is not a JSON object"; }
std::string NotAMotion(const std::string& format) {
    return "not a motion file (format \"" + format + "\")";
}
std::string NewerVersion(int version, int readable) {
    return "a motion file of version " + std::to_string(version) + ": this program reads version " +
           std::to_string(readable);
}
std::string Missing(const std::string& where, const std::string& key) {
    return where + ": \"" + key + "\" is missing";
}
std::string NotA(const std::string& where, const std::string& what) {
    return where + ": " + what + " expected";
}
std::string NoServos() { return "no servos"; }
std::string TooManyServos(size_t servos, size_t most) {
    return std::to_string(servos) + " servos: at most " + std::to_string(most) + " move together";
}
std::string ListedTwice(int id) { return "servo " + std::to_string(id) + " is there twice"; }
std::string PositionCount(const std::string& where, size_t positions, size_t servos) {
    return where + ": " + std::to_string(positions) + " positions for " + std::to_string(servos) +
           " servos";
}
std::string TimeGoesBack(const std::string& where) {
    return where + ": its time is before the sample's before it";
}
std::string MapUnknown(int id) {
    return "the motion has no servo " + std::to_string(id) + " to map";
}
std::string MapShared(int id) {
    return "two servos of the motion would both be servo " + std::to_string(id);
}
std::string ServoAt(size_t index) { return "servos[" + std::to_string(index) + "]"; }
std::string SampleAt(size_t index) { return "samples[" + std::to_string(index) + "]"; }
std::string PoseAt(size_t index) { return "poses[" + std::to_string(index) + "]"; }
std::string Frame(size_t number, double seconds) {
    return "frame " + std::to_string(number) + " (" + Seconds(seconds, 3) + " s)";
}
std::string Pose(size_t number, const std::string& name) {
    return "pose " + std::to_string(number) + " \"" + name + "\"";
}
std::string PoseName(size_t number) { return "Pose " + std::to_string(number); }
std::string MoveTimeRange(int fewest, int most) {
    return "a move time of " + std::to_string(fewest) + ".." + std::to_string(most) + " ms";
}
std::string NoSuchPose(size_t index) { return "there is no pose " + std::to_string(index + 1); }

std::string NoSamples() { return "the motion holds no recorded samples to play"; }
std::string NoPoses() { return "the motion holds no poses to play"; }
std::string SpeedRange(double fewest, double most) {
    return "the speed is a factor of " + Number(fewest) + " to " + Number(most);
}
std::string NotAnswering(int id, uint32_t rate, const std::string& reason) {
    return "servo " + std::to_string(id) + " of the motion cannot be read at " +
           std::to_string(rate) + " baud (" + reason + "): map its ID to a servo on the bus";
}
std::string WheelMode(int id) {
    return "servo " + std::to_string(id) +
           " turns as a motor (both angle limits 0): it cannot go to a position";
}
std::string OutsideLimits(const std::string& where, int id, int goal, int low, int high) {
    return where + ": servo " + std::to_string(id) + "'s goal " + std::to_string(goal) +
           " is outside its angle limits " + std::to_string(low) + ".." + std::to_string(high) +
           "; nothing was moved";
}
std::string TorqueOff(int id) {
    return "servo " + std::to_string(id) +
           " has its torque off: playing turns it on, which was not allowed";
}
std::string LeadIn() { return "to the start"; }
std::string TorqueOn() { return "torque on"; }
std::string StoppedHolding() { return "stopped: the servos hold where they are"; }
std::string StoppedLimp() { return "stopped: the servos' torque is off"; }
std::string StoppedBeforeMoving() { return "stopped before anything moved"; }

std::string RateRange(double fewest, double most) {
    return "a rate of " + Number(fewest) + " to " + Number(most) + " samples a second";
}
std::string Lost(const std::string& reason, double seconds) {
    return reason + " after " + Seconds(seconds, 1) + " s; the samples up to then are kept";
}

}  // namespace MotionTexts
