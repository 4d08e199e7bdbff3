// SPDX-License-Identifier: GPL-3.0-or-later
#include "CCurveSeries.h"

#include "ControlTable.h"

using ControlTable::Word;

CCurveSeries::Sample CCurveSeries::FromReply(std::span<const uint8_t, 12> p) {
    // P0 is register 30, so P6 is register 36. The values follow the order of Sample's fields, and
    // timeMs stays 0 for the caller to set.
    return {Word(p[0], p[1]), Word(p[6], p[7]), Word(p[8], p[9]), Word(p[10], p[11])};
}

// Stores the limit only; Append does the trimming. Keeping it at 0 or above lets Append cast it to
// size_t without wrapping.
void CCurveSeries::SetCapacity(int capacity) { m_capacity = capacity < 0 ? 0 : capacity; }

void CCurveSeries::Append(const Sample& sample) {
    const auto capacity = static_cast<size_t>(m_capacity);
    // A loop, since the capacity may have dropped by more than one: going from 588 to 100 removes
    // up to 489 old samples at the next Append.
    for (auto* series : {&m_position, &m_goal, &m_speed, &m_load})
        while (series->size() > capacity) series->pop_front();
    while (m_timeMs.size() > capacity) m_timeMs.pop_front();
    m_timeMs.push_back(sample.timeMs);
    m_goal.push_back(sample.goal);
    m_position.push_back(sample.position);
    m_speed.push_back(sample.speed);
    m_load.push_back(sample.load);
    // Trimming leaves this count alone, so sample numbers keep rising.
    ++m_appended;
}

void CCurveSeries::Clear() {
    for (auto* series : {&m_position, &m_goal, &m_speed, &m_load}) series->clear();
    m_timeMs.clear();
    m_appended = 0;
}

const std::deque<int>& CCurveSeries::Of(Curve curve) const {
    switch (curve) {
        case Curve::kGoal:
            return m_goal;
        case Curve::kSpeed:
            return m_speed;
        case Curve::kLoad:
            return m_load;
        case Curve::kPosition:
            break;
    }
    return m_position;
}
