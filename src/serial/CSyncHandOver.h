// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Hands blocks of received bytes from the reader thread to one consumer thread (the GUI's UI
// thread) and makes the reader wait until the consumer has handled them: a synchronous
// cross-thread hand-over that closing can always release.
//
// The consumer registers a wake function that arranges for Service() to run on its own thread
// (for example a queued call into its event loop). Cancel() releases a waiting reader at once,
// also when it is called from inside Service() on the consumer thread, so closing the port from
// a receiver can never deadlock against the reader. A block is copied in, so the reader may
// return while the consumer still walks through it.
class CSyncHandOver {
public:
    using Wake = std::function<void()>;
    // Runs on the consumer thread for the bytes of one block.
    using Work = std::function<void(const uint8_t* bytes, int length)>;

    // Set once, before the port opens. An empty function turns the hand-over off.
    void SetWake(Wake wake);
    bool HasConsumer() const;

    // Reader thread: queue the block for the consumer and wait until it has been handled or
    // the hand-over was cancelled. Returns false when cancelled.
    bool Deliver(const uint8_t* bytes, int length, Work work);

    // Consumer thread: handle the pending block, if any.
    void Service();

    // Any thread: drop the pending block, release the reader, refuse further blocks until Reopen.
    void Cancel();
    void Reopen();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_handled;
    Wake m_wake;
    Work m_work;
    std::vector<uint8_t> m_pending;
    bool m_hasPending = false;
    bool m_cancelled = false;
    uint64_t m_delivered = 0;  // blocks handed in
    uint64_t m_done = 0;       // blocks handled or dropped
};
