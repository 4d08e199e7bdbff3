// SPDX-License-Identifier: GPL-3.0-or-later
#include "CFirmwareRecovery.h"

#include "TasksTexts.h"
#include "UserText.h"

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

// Runs one loop on the worker thread that polls the ready flag, sends request bytes and counts
// down, until the flag, the deadline or a cancel ends it.
void CFirmwareRecovery::Start(CXmodemUpload::Line& line, std::chrono::milliseconds wait) {
    m_worker.Start([this, &line, wait] { Run(line, wait); });
}

void CFirmwareRecovery::Run(CXmodemUpload::Line& line, std::chrono::milliseconds wait) {
    // A flag left raised by an earlier exchange would end this run as caught before any request
    // went out.
    m_flags.ready.store(0);
    const Clock::time_point start = Clock::now(), deadline = start + wait;
    Clock::time_point next = start;
    int shown = -1;
    Outcome outcome;
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Tested before the deadline, so an answer that came during the last pause still counts as
        // caught.
        if (m_flags.ready.load()) {
            outcome.result = Outcome::Result::kCaught;
            outcome.text = UserText::Format(TasksTexts::kRecoveryCaught, std::chrono::duration<double>(now - start).count());
            break;
        }
        if (now >= deadline) {
            outcome.text = UserText::Format(TasksTexts::kRecoveryTimedOut,
                                            static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait).count()));
            break;
        }
        // Rounded up: 29.95 s left shows as 30, and 0 is never shown, since the deadline check
        // above has already left the loop.
        const int left = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(deadline - now).count());
        if (left != shown) m_host.Countdown(shown = left);
        // A writer held up (a loaded machine) gets no second request until it took the first.
        if (line.Waiting() == 0) line.Send(&CXmodemUpload::kRequest, 1);
        next += kRequestPeriod;
        if (next < now) next = now;  // late: no burst to catch up
        m_worker.PauseUntil(next);
        if (m_worker.Cancelled()) return;
    }
    m_host.Finished(outcome);
}
