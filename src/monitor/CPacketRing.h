// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "BusChunk.h"
#include "IBusTap.h"

// The packet monitor's tap: a bounded ring of timestamped chunks of what the port wrote and read.
//
// Threads: OnBusBytes runs on the port's reader and writer threads (several producers at once).
// It never waits and takes no lock: it claims slots with one compare-and-swap each and copies at
// most kSlotBytes into each; a longer call fills several slots. When the ring is full the bytes
// are dropped and counted, and the next chunk of that direction carries afterLoss. Drain runs on
// one consumer thread at a time (the monitor window's timer, the terminal's loop); Dropped and
// DroppedBytes may be read on any thread. The wall-clock time of a chunk is its steady time
// measured from the moment the ring was made, so a clock step never reorders the rows.
class CPacketRing : public IBusTap {
public:
    static constexpr size_t kDefaultCapacity = 200000;
    static constexpr size_t kSlotBytes = 48;

    explicit CPacketRing(size_t capacity = kDefaultCapacity);
    ~CPacketRing() override;
    CPacketRing(const CPacketRing&) = delete;
    CPacketRing& operator=(const CPacketRing&) = delete;

    void OnBusBytes(Direction direction, const uint8_t* bytes, size_t length,
                    std::chrono::steady_clock::time_point when, uint32_t baud) override;

    // Consumer thread: appends up to max waiting chunks, oldest first; the number appended.
    size_t Drain(std::vector<BusChunk>& out, size_t max = SIZE_MAX);

    size_t Capacity() const { return m_capacity; }
    // Slots and bytes dropped because the ring was full, since it was made.
    uint64_t Dropped() const { return m_dropped.load(std::memory_order_relaxed); }
    uint64_t DroppedBytes() const { return m_droppedBytes.load(std::memory_order_relaxed); }

private:
    struct Slot {
        std::atomic<uint64_t> sequence;
        int64_t whenNs;
        uint32_t baud;
        uint8_t direction;
        uint8_t length;
        bool afterLoss;
        uint8_t bytes[kSlotBytes];
    };

    bool Push(Direction direction, const uint8_t* bytes, size_t length, int64_t whenNs, uint32_t baud);

    const size_t m_capacity;
    std::unique_ptr<Slot[]> m_slots;
    alignas(64) std::atomic<uint64_t> m_enqueue{0};
    alignas(64) uint64_t m_dequeue = 0;  // consumer only
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_droppedBytes{0};
    std::array<std::atomic<bool>, 2> m_lost{};  // per direction: bytes dropped since the last push
    const std::chrono::steady_clock::time_point m_steadyAnchor;
    const std::chrono::system_clock::time_point m_wallAnchor;
};
