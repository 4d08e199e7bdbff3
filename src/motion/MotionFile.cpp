// SPDX-License-Identifier: GPL-3.0-or-later
#include "MotionFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "MotionTexts.h"
#include "RowFormat.h"

namespace MotionFile {

namespace {

using nlohmann::json;

// The checks of a file: the first problem found is kept, with where it is.
class Reader {
public:
    // The caller keeps ownership of why and may pass null, in which case a problem shows only in
    // the return value.
    explicit Reader(std::string* why) : m_why(why) {}
    // Returns false so that a check can report and leave in one statement. Each call overwrites
    // the text before it, so the first problem stays in *why only because every reader stops at
    // the first failure; going on after one would name a later problem instead.
    bool Fail(const std::string& text) {
        if (m_why) *m_why = text;
        return false;
    }
    // object[key], present and of the kind check accepts.
    template <typename Check>
    const json* Get(const json& object, const std::string& where, const char* key, const std::string& what,
                    Check check) {
        // find() needs an object here for a key to be found, which is why the callers test
        // is_object() on each entry first. The pointer returned points into the parsed document
        // and is good only while that document lives.
        const auto found = object.find(key);
        if (found == object.end()) return Fail(MotionTexts::Missing(where, key)), nullptr;
        // The text names both place and key: an ID of 300 in the first servo is reported at
        // servos[0] "id".
        if (!check(*found))
            return Fail(MotionTexts::NotA(where + " \"" + key + "\"", what)), nullptr;
        return &*found;
    }
    // The same check for a description kept in two languages: it is picked here and handed to the
    // overload above as plain text.
    template <typename Check>
    const json* Get(const json& object, const std::string& where, const char* key, const UserText::Pair& what,
                    Check check) {
        return Get(object, where, key, std::string(UserText::Pick(what)), check);
    }
    // Appends to out as it goes, so after a failure out may hold some of the positions; the
    // callers then drop the whole sample or pose.
    bool Positions(const json& object, const std::string& where, size_t servos,
                   std::vector<int>& out) {
        const json* positions = Get(object, where, "positions", MotionTexts::kPositionList,
                                    [](const json& j) { return j.is_array(); });
        if (!positions) return false;
        // The count is checked before any value, since positions are matched to servos by index
        // alone: two servos with three positions are refused even when all three are in range.
        if (positions->size() != servos)
            return Fail(MotionTexts::PositionCount(where, positions->size(), servos));
        for (const json& position : *positions) {
            // The type test must come first, because get() on a text or a list throws. A number
            // written as 512.0 is a floating-point value to the JSON library and is refused, while
            // 0 and 1023 both pass.
            if (!position.is_number_integer() || position.get<int64_t>() < 0 ||
                position.get<int64_t>() > 1023)
                return Fail(MotionTexts::NotA(where, MotionTexts::kPositionRange));
            out.push_back(position.get<int>());
        }
        return true;
    }

private:
    std::string* m_why;
};

bool IsArray(const json& j) { return j.is_array(); }

// Fills motion.ids, which the samples and poses are measured against, so it has to run before
// ReadSamples and ReadPoses.
bool ReadServos(Reader& reader, const json& file, Motion& motion) {
    const json* servos =
        reader.Get(file, UserText::Pick(MotionTexts::kFile), "servos", MotionTexts::kServoList, IsArray);
    if (!servos) return false;
    for (size_t i = 0; i < servos->size(); ++i) {
        const std::string where = MotionTexts::ServoAt(i);
        if (!(*servos)[i].is_object())
            return reader.Fail(MotionTexts::NotA(where, MotionTexts::kAnObject));
        // The range 0..253 is checked on the 64-bit value, so the later conversion to uint8_t
        // cannot wrap: 257 is refused here and does not become servo 1.
        const json* id =
            reader.Get((*servos)[i], where, "id", MotionTexts::kServoId, [](const json& j) {
                return j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= 253;
            });
        if (!id) return false;
        motion.ids.push_back(id->get<uint8_t>());
    }
    // The rules for the list as a whole (not empty, not too long, no ID twice) are the ones
    // ServosRefusal gives to other callers too; an empty text means there is nothing to report.
    const std::string refusal = ServosRefusal(motion.ids);
    return refusal.empty() || reader.Fail(refusal);
}

// A file without "samples" is accepted and leaves the list empty, so a motion may hold poses
// alone; a "samples" that is there but is no list is an error.
bool ReadSamples(Reader& reader, const json& file, Motion& motion) {
    const auto samples = file.find("samples");
    if (samples == file.end()) return true;
    if (!samples->is_array())
        return reader.Fail(MotionTexts::NotA(std::string(UserText::Pick(MotionTexts::kFile)) + " \"samples\"",
                                             MotionTexts::kSampleList));
    for (size_t i = 0; i < samples->size(); ++i) {
        const std::string where = MotionTexts::SampleAt(i);
        const json& each = (*samples)[i];
        if (!each.is_object()) return reader.Fail(MotionTexts::NotA(where, MotionTexts::kAnObject));
        const json* t = reader.Get(each, where, "t", MotionTexts::kSeconds, [](const json& j) {
            return j.is_number() && j.get<double>() >= 0;
        });
        MotionSample sample;
        // A bad "t" ends the test before Positions runs, which keeps the message about "t" from
        // being overwritten.
        if (!t || !reader.Positions(each, where, motion.ids.size(), sample.positions)) return false;
        sample.time = t->get<double>();
        // Equal times pass and only a step back is refused: after 0.019 another 0.019 is accepted,
        // 0.018 is not. MotionPlan relies on this order, as it takes the difference of
        // neighbouring times as the length of a move.
        if (!motion.samples.empty() && sample.time < motion.samples.back().time)
            return reader.Fail(MotionTexts::TimeGoesBack(where));
        motion.samples.push_back(std::move(sample));
    }
    return true;
}

// Like the samples, the poses may be left out. They have no times to compare; each brings the
// length of its own move instead.
bool ReadPoses(Reader& reader, const json& file, Motion& motion) {
    const auto poses = file.find("poses");
    if (poses == file.end()) return true;
    if (!poses->is_array())
        return reader.Fail(MotionTexts::NotA(std::string(UserText::Pick(MotionTexts::kFile)) + " \"poses\"",
                                             MotionTexts::kPoseList));
    for (size_t i = 0; i < poses->size(); ++i) {
        const std::string where = MotionTexts::PoseAt(i);
        const json& each = (*poses)[i];
        if (!each.is_object()) return reader.Fail(MotionTexts::NotA(where, MotionTexts::kAnObject));
        const json* name = reader.Get(each, where, "name", MotionTexts::kText,
                                      [](const json& j) { return j.is_string(); });
        // Looked up only when the name was good, so that a second problem cannot replace the first
        // in *why.
        const json* moveMs =
            name ? reader.Get(each, where, "move_ms",
                              MotionTexts::MoveTimeRange(kFewestMoveMs, kMostMoveMs).c_str(),
                              [](const json& j) {
                                  return j.is_number_integer() &&
                                         j.get<int64_t>() >= kFewestMoveMs &&
                                         j.get<int64_t>() <= kMostMoveMs;
                              })
                 : nullptr;
        // Filled in only after all three keys have passed, so a pose that reaches the motion is
        // complete.
        MotionPose pose;
        if (!moveMs || !reader.Positions(each, where, motion.ids.size(), pose.positions))
            return false;
        pose.name = name->get<std::string>();
        pose.moveMs = moveMs->get<int>();
        motion.poses.push_back(std::move(pose));
    }
    return true;
}

// Six decimals, the same microsecond step that ToJson rounds to: 0.019 becomes "0.019000".
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// first comes without a comma at its end, because each servo column brings its own in front:
// "time_s" with servos 1 and 2 gives "time_s,servo_1,servo_2".
std::string Header(const Motion& motion, const char* first) {
    std::string line = first;
    for (uint8_t id : motion.ids) line += ",servo_" + std::to_string(id);
    return line + "\n";
}

// Ends a CSV line that the caller has begun: 512 and 300 give ",512,300" and the line break, so
// nothing may be appended to the row after it.
std::string Positions(const std::vector<int>& positions) {
    std::string text;
    for (int position : positions) text += "," + std::to_string(position);
    return text + "\n";
}

}  // namespace

std::string ServosRefusal(std::span<const uint8_t> ids) {
    if (ids.empty()) return MotionTexts::NoServos();
    if (ids.size() > kMostServos) return MotionTexts::TooManyServos(ids.size(), kMostServos);
    // insert() reports false for an ID already in the set, so the second occurrence is the one
    // that is named.
    std::set<uint8_t> seen;
    for (uint8_t id : ids)
        if (!seen.insert(id).second) return MotionTexts::ListedTwice(id);
    return {};
}

// One key a line, and one sample or pose a line: a file that reads well and compares well.
std::string ToJson(const Motion& motion) {
    // Each servo is an object with one key, not a bare number, in the order of motion.ids, which
    // gives the positions their meaning.
    json servos = json::array();
    for (uint8_t id : motion.ids) servos.push_back({{"id", id}});
    std::vector<nlohmann::ordered_json> samples, poses;  // the keys in the order written
    // Times are rounded to a microsecond, so 0.0190004 is written as 0.019 and not with a tail of
    // digits. Rounding keeps the order of the times, which Parse insists on.
    for (const MotionSample& sample : motion.samples)
        samples.push_back(
            {{"t", std::round(sample.time * 1e6) / 1e6}, {"positions", sample.positions}});
    // The name has to be valid UTF-8, as dump() throws on other bytes.
    for (const MotionPose& pose : motion.poses)
        poses.push_back(
            {{"name", pose.name}, {"move_ms", pose.moveMs}, {"positions", pose.positions}});
    // The separator goes in front of each item but the first, so no comma is left at the end,
    // which JSON would not allow. An empty list becomes "[]" on one line.
    const auto list = [](const std::vector<nlohmann::ordered_json>& items) {
        std::string text = "[";
        for (size_t i = 0; i < items.size(); ++i) text += (i ? ",\n  " : "\n  ") + items[i].dump();
        return text + (items.empty() ? "]" : "\n ]");
    };
    // The outer object is put together by hand to control its line breaks; format and rate still
    // go through dump() for quoting and number form. The rate keeps two decimals: 52.3987 is
    // written as 52.4.
    return "{\n \"format\": " + json(kFormat).dump() +
           ",\n \"version\": " + std::to_string(kVersion) +
           ",\n \"rate\": " + json(std::round(motion.rate * 100) / 100).dump() +
           ",\n \"servos\": " + servos.dump() + ",\n \"samples\": " + list(samples) +
           ",\n \"poses\": " + list(poses) + "\n}\n";
}

std::optional<Motion> Parse(const std::string& text, std::string* why) {
    // With exceptions turned off, a text that is not JSON comes back as a discarded value, which
    // is tested before anything else is asked of it.
    const json file = json::parse(text, nullptr, false);
    Reader reader(why);
    if (file.is_discarded()) return reader.Fail(MotionTexts::NotJson()), std::nullopt;
    if (!file.is_object()) return reader.Fail(MotionTexts::NotAnObject()), std::nullopt;
    const auto format = file.find("format");
    // The format is settled before the version and the lists, so that a JSON file of another kind
    // is called that and not blamed for a missing key. The message shows what was found: nothing
    // for a missing key, the text itself, or the JSON form of any other value, such as 5.
    if (format == file.end() || !format->is_string() || *format != kFormat)
        return reader.Fail(MotionTexts::NotAMotion(format == file.end() ? ""
                                                   : format->is_string()
                                                       ? format->get<std::string>()
                                                       : format->dump())),
               std::nullopt;
    const json* version = reader.Get(file, UserText::Pick(MotionTexts::kFile), "version", MotionTexts::kWholeNumber,
                                     [](const json& j) { return j.is_number_integer(); });
    if (!version) return std::nullopt;
    // Only a version above kVersion is turned away; lower ones are read by the same rules.
    if (version->get<int64_t>() > kVersion)
        return reader.Fail(MotionTexts::NewerVersion(version->get<int>(), kVersion)), std::nullopt;
    Motion motion;
    // The rate is optional, and one that is missing or not a number leaves 0 without an error.
    if (const auto rate = file.find("rate"); rate != file.end() && rate->is_number())
        motion.rate = rate->get<double>();
    // The order matters: the servos come first, and the first reader to fail ends the chain with
    // its message in *why.
    if (!ReadServos(reader, file, motion) || !ReadSamples(reader, file, motion) ||
        !ReadPoses(reader, file, motion))
        return std::nullopt;
    return motion;
}

// Columns follow motion.ids and rows follow the samples, so header and positions line up only
// while each sample holds one position per servo.
std::string SamplesCsv(const Motion& motion) {
    std::string text = Header(motion, "time_s");
    for (const MotionSample& sample : motion.samples)
        text += Seconds(sample.time) + Positions(sample.positions);
    return text;
}

std::string PosesCsv(const Motion& motion) {
    std::string text = Header(motion, "pose,name,move_ms");
    for (size_t i = 0; i < motion.poses.size(); ++i) {
        const MotionPose& pose = motion.poses[i];
        // Poses are numbered from 1 here. The name is the only free text in the row, so it alone
        // goes through CsvField.
        text += std::to_string(i + 1) + "," + RowFormat::CsvField(pose.name) + "," +
                std::to_string(pose.moveMs) + Positions(pose.positions);
    }
    return text;
}

// Takes the motion by value, so the caller's own stays as it was, also on a refusal. Samples and
// poses need no change, since they refer to servos by their place in ids.
std::optional<Motion> MapIds(Motion motion, const std::map<uint8_t, uint8_t>& map,
                             std::string* why) {
    // An entry for an unknown servo is refused before any ID is changed, even if the other entries
    // would do.
    for (const auto& [from, to] : map)
        if (std::find(motion.ids.begin(), motion.ids.end(), from) == motion.ids.end()) {
            if (why) *why = MotionTexts::MapUnknown(from);
            return std::nullopt;
        }
    std::set<uint8_t> seen;
    for (uint8_t& id : motion.ids) {
        // Each ID is looked up once by its old value, so a swap works: 1 to 2 and 2 to 1 turns {1,
        // 2} into {2, 1}. With only 1 to 2 in the map, servo 2 keeps its ID, is found in seen and
        // the map is refused.
        if (const auto found = map.find(id); found != map.end()) id = found->second;
        if (!seen.insert(id).second) {
            if (why) *why = MotionTexts::MapShared(id);
            return std::nullopt;
        }
    }
    return motion;
}

}  // namespace MotionFile
