// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMotionRun.h"

#include "CAnswerCollector.h"
#include "CBusSender.h"

// The collector answers this run's requests from the start, whatever an earlier run's stop
// interrupted; a stop that came already raises the run at once.
CMotionRun::CMotionRun(const MotionLine& line, std::stop_token stop) : m_line(line) {
    m_line.heard.Resume();
    m_callback.emplace(std::move(stop), Raiser{this});
}

// Once the callback is gone (a running one waited for), no stop interrupts the collector again.
CMotionRun::~CMotionRun() {
    m_callback.reset();
    m_line.heard.Resume();
}

void CMotionRun::Raise() {
    {
        std::lock_guard lock(m_lock);
        m_stopped = true;
        m_line.sender.Drop();
    }
    m_wake.notify_all();
    m_line.heard.Interrupt();
}

bool CMotionRun::Stopped() const {
    std::lock_guard lock(m_lock);
    return m_stopped;
}

bool CMotionRun::WaitUntil(Clock::time_point deadline) {
    std::unique_lock lock(m_lock);
    return !m_wake.wait_until(lock, deadline, [this] { return m_stopped; });
}

bool CMotionRun::Send(std::span<const uint8_t> packet) {
    std::lock_guard lock(m_lock);
    if (m_stopped) return false;
    m_line.sender.SendBlock(packet.data(), static_cast<int>(packet.size()));
    return true;
}
