// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

// The four curves of the plot.
enum class Curve { kPosition, kGoal, kSpeed, kLoad };

// The plot's four bounded series of servo samples, oldest first, as raw register values (speed
// and load keep bit 10 as their direction), with each sample's receive time. They always grow and shrink together. No locking:
// the plot widget holds its own lock around Clear and around drawing.
class CCurveSeries {
public:
    struct Sample {
        int goal;
        int position;
        int speed;
        int load;
        int64_t timeMs = 0;  // when it was received, in ms since drawing started
    };
    static constexpr int kDefaultCapacity = 588;

    // The sample in a reply to READ of 12 bytes from Goal Position: registers 30..41 in P0..P11.
    // Moving Speed, Acceleration and Deceleration (P2..P5) are not kept.
    static Sample FromReply(std::span<const uint8_t, 12> parameters);

    int Capacity() const { return m_capacity; }
    // A negative capacity counts as 0.
    void SetCapacity(int capacity);
    // Trims every series to the capacity, then appends: each holds at most capacity + 1 samples.
    void Append(const Sample& sample);
    void Clear();

    size_t Size() const { return m_position.size(); }
    // Samples appended since the last Clear, the trimmed ones included: the oldest sample kept is
    // number Appended() − Size() + 1, counting from 1.
    uint64_t Appended() const { return m_appended; }
    const std::deque<int>& Of(Curve curve) const;
    // The receive time of each sample kept, in ms since drawing started.
    const std::deque<int64_t>& TimesMs() const { return m_timeMs; }

private:
    int m_capacity = kDefaultCapacity;
    uint64_t m_appended = 0;
    std::deque<int> m_position;
    std::deque<int> m_goal;
    std::deque<int> m_speed;
    std::deque<int> m_load;
    std::deque<int64_t> m_timeMs;
};
