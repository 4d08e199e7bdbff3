// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <vector>

// The motion window's plot: one servo's present position (as recorded) and its goal (as played)
// against time, 0..1023 upwards, the whole time span across. Its accessible description tells
// the last values, renewed at most twice a second.
//
// UI thread.
class CMotionPlot : public QWidget {
public:
    explicit CMotionPlot(QWidget* parent = nullptr);

    // Empties both curves; the values shown are of servo id from now on.
    void Clear(uint8_t id);
    void AddPresent(double seconds, int position) { Add(m_present, seconds, position); }
    void AddGoal(double seconds, int position) { Add(m_goal, seconds, position); }
    const std::vector<QPointF>& Present() const { return m_present; }
    const std::vector<QPointF>& Goal() const { return m_goal; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Add(std::vector<QPointF>& curve, double seconds, int position);
    void Describe();

    static constexpr size_t kMostPoints = 50000;  // a curve then keeps every second point
    uint8_t m_id = 0;
    std::vector<QPointF> m_present;
    std::vector<QPointF> m_goal;
    QElapsedTimer m_described;
};
