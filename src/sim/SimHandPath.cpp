// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimHandPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

// Builds hand paths from text or points and computes the position along them. Parse sends a file
// through ReadFile, ParsePoints and FromPoints, and reads the two wave forms with Number before it
// calls Sine or Triangle. Those two take their arguments unchecked, so the limits below hold only
// for paths that came through Parse. At relies on what was checked earlier: a period that is not
// zero, and points that are not empty and strictly rising in time.
constexpr double kMostAmplitude = 1023;
// At divides by the period, so the lowest one accepted from text must stay above zero.
constexpr double kFewestPeriodMs = 10;
constexpr double kMostPeriodMs = 3600000;
constexpr std::uintmax_t kMostFileBytes = 1 << 20;

// NaN is in no range.
bool Number(const std::string& text, double low, double high, double& out) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr must reach the end or "12x"
    // would pass as 12. On refusal out keeps its old value.
    if (ec != std::errc() || ptr != end || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

std::optional<SimHandPath> Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return std::nullopt;
}

// A regular file of at most kMostFileBytes, read without waiting on a device or a pipe.
std::optional<std::string> ReadFile(const std::string& path, std::string* why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (why) *why = path + ": not a readable file";
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, ec) > kMostFileBytes || ec) {
        if (why) *why = path + ": larger than 1 MiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it passes here and FromPoints refuses
    // it later with "no points".
    if (!in) {
        if (why) *why = path + ": cannot be read";
        return std::nullopt;
    }
    return text.str();
}

}  // namespace

SimHandPath SimHandPath::Sine(double amplitude, double periodMs) {
    return {Shape::kSine, amplitude, periodMs};
}

SimHandPath SimHandPath::Triangle(double amplitude, double periodMs) {
    return {Shape::kTriangle, amplitude, periodMs};
}

std::optional<SimHandPath> SimHandPath::FromPoints(std::vector<Point> points, std::string* why) {
    // Must come first, since the next check reads points[0].
    if (points.empty()) return Fail(why, "no points");
    if (points[0].ms != 0) return Fail(why, "the first point must be at 0 ms");
    for (size_t i = 0; i < points.size(); ++i) {
        if (!(points[i].position >= 0 && points[i].position <= 1023))
            return Fail(why, "positions are 0..1023");
        // Equal times are refused too: At searches the points by time and divides by the
        // difference between neighbours, which must not be zero.
        if (i > 0 && !(points[i].ms > points[i - 1].ms)) return Fail(why, "times must rise");
    }
    return SimHandPath(Shape::kPoints, 0, 0, std::move(points));
}

std::optional<SimHandPath> SimHandPath::ParsePoints(const std::string& text, std::string* why) {
    std::vector<Point> points;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counts blank and comment lines as well, so the number in a message matches the one an
        // editor shows.
        ++number;
        line = line.substr(0, line.find('#'));
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream words(line);
        std::string ms, position, extra;
        if (!(words >> ms)) continue;  // blank or a comment
        Point point{};
        // A third word refuses the line, so "0 512 7" is an error and not a point with the rest
        // ignored.
        if (!(words >> position) || (words >> extra) || !Number(ms, 0, 1e9, point.ms) ||
            !Number(position, 0, 1023, point.position))
            return Fail(why, "line " + std::to_string(number) +
                                 ": \"MS POSITION\" expected (POSITION 0..1023)");
        points.push_back(point);
    }
    return FromPoints(std::move(points), why);
}

std::optional<SimHandPath> SimHandPath::Parse(const std::string& text, std::string* why) {
    const size_t colon = text.find(':');
    const std::string form = text.substr(0, colon);
    if (form == "file" && colon != std::string::npos) {
        // Everything after the first colon is the path, so a file name may hold colons itself.
        const std::string path = text.substr(colon + 1);
        auto contents = ReadFile(path, why);
        if (!contents) return std::nullopt;
        auto points = ParsePoints(*contents, why);
        if (!points && why) *why = path + ": " + *why;
        return points;
    }
    const size_t second = colon == std::string::npos ? colon : text.find(':', colon + 1);
    double amplitude = 0, period = 0;
    // The test for the second colon has to precede the substr calls, which compute with it. In
    // "sine:150:2000" the colons are at 4 and 8, so the amplitude is the 3 characters from 5 and
    // the period starts at 9.
    if ((form != "sine" && form != "triangle") || second == std::string::npos ||
        !Number(text.substr(colon + 1, second - colon - 1), 0, kMostAmplitude, amplitude) ||
        !Number(text.substr(second + 1), kFewestPeriodMs, kMostPeriodMs, period))
        return Fail(why, "sine:A:MS, triangle:A:MS (A 0..1023, MS 10..3600000) or file:PATH");
    return form == "sine" ? Sine(amplitude, period) : Triangle(amplitude, period);
}

double SimHandPath::At(double ms, double origin) const {
    double position = origin;
    if (m_shape == Shape::kPoints) {
        // Finds the first point later than ms. With points (0, 100) and (1000, 300), ms = 250
        // finds the second and gives 100 + 200 * 250 / 1000 = 150. As the first point is at 0,
        // only a negative ms gives begin().
        auto next = std::upper_bound(m_points.begin(), m_points.end(), ms,
                                     [](double t, const Point& point) { return t < point.ms; });
        if (next == m_points.begin()) {
            position = m_points.front().position;
        } else if (next == m_points.end()) {
            position = m_points.back().position;
        } else {
            const Point& before = *(next - 1);
            position = before.position + (next->position - before.position) * (ms - before.ms) /
                                             (next->ms - before.ms);
        }
    } else {
        // The part of the period gone by, from 0 up to but not including 1 for ms >= 0. The
        // triangle rises to 1 at 0.25, falls through 0 at 0.5 to -1 at 0.75 and climbs back: with
        // a period of 2000, ms = 250 is phase 0.125 and wave 0.5.
        const double phase = std::fmod(ms / m_periodMs, 1.0);
        const double wave = m_shape == Shape::kSine ? std::sin(2 * std::numbers::pi * phase)
                                                    : (phase < 0.25   ? 4 * phase
                                                       : phase < 0.75 ? 2 - 4 * phase
                                                                      : 4 * phase - 4);
        position = origin + m_amplitude * wave;
    }
    // A wave near the end of the range is cut flat: origin 1000 with amplitude 100 stays at 1023
    // around its peak.
    return std::clamp(position, 0.0, 1023.0);
}
