// SPDX-License-Identifier: GPL-3.0-or-later
#include "CBusTaps.h"

void CBusTaps::Add(std::shared_ptr<IBusTap> tap) {
    std::lock_guard lock(m_lock);
    m_taps.push_back(std::move(tap));
}

void CBusTaps::Remove(const std::shared_ptr<IBusTap>& tap) {
    std::lock_guard lock(m_lock);
    // Drops every entry equal to tap, even one added twice; an unknown tap changes nothing.
    std::erase(m_taps, tap);
}

void CBusTaps::OnBusBytes(Direction direction, const uint8_t* bytes, size_t length,
                          std::chrono::steady_clock::time_point when, uint32_t baud) {
    // Held during the calls, so a tap must not call Add or Remove from here.
    std::lock_guard lock(m_lock);
    for (const auto& tap : m_taps) tap->OnBusBytes(direction, bytes, length, when, baud);
}
