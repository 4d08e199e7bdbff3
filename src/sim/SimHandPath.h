// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A path along which a hand turns a servo's output while its torque is off, so that recording a
// movement made by hand can be tried and tested: a wave around the position the output had when
// the hand took it, or points read from a file. Time counts in milliseconds from that moment.
//
//   sine:A:MS      A position units either side, one period every MS ms, starting upwards
//   triangle:A:MS  the same at constant speed, turning at the ends
//   file:PATH      lines "MS POSITION" (blank or comma between them, '#' starts a comment), times
//                  rising from 0; straight lines between the points, the last one held
class SimHandPath {
public:
    struct Point {
        double ms;
        double position;
    };

    // One of the forms above; none with the reason in *why.
    static std::optional<SimHandPath> Parse(const std::string& text, std::string* why);
    static SimHandPath Sine(double amplitude, double periodMs);
    static SimHandPath Triangle(double amplitude, double periodMs);
    // At least one point, times rising from 0, positions 0..1023; none with the reason in *why.
    static std::optional<SimHandPath> FromPoints(std::vector<Point> points, std::string* why);
    // Points in the file's form; none with the line and the reason in *why.
    static std::optional<SimHandPath> ParsePoints(const std::string& text, std::string* why);

    // Where the output is ms after the hand took it at origin, within 0..1023.
    double At(double ms, double origin) const;

private:
    enum class Shape { kSine, kTriangle, kPoints };
    SimHandPath(Shape shape, double amplitude, double periodMs, std::vector<Point> points = {})
        : m_shape(shape),
          m_amplitude(amplitude),
          m_periodMs(periodMs),
          m_points(std::move(points)) {}

    Shape m_shape;
    double m_amplitude;
    double m_periodMs;
    std::vector<Point> m_points;
};
