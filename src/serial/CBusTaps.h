// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "IBusTap.h"

// The port's one tap, handing every byte on to several: the servos' health, which watches from
// the start, and a packet monitor window while it is open.
//
// Threads: OnBusBytes on the port's writer and reader threads, each tap called under the lock
// (taps return quickly and never wait); Add and Remove on any thread. After Remove returns, the
// tap removed is called no more.
class CBusTaps : public IBusTap {
public:
    void Add(std::shared_ptr<IBusTap> tap);
    void Remove(const std::shared_ptr<IBusTap>& tap);
    void OnBusBytes(Direction direction, const uint8_t* bytes, size_t length,
                    std::chrono::steady_clock::time_point when, uint32_t baud) override;

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<IBusTap>> m_taps;
};
