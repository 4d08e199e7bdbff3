// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPacketRing.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// A bounded multi-producer queue in the manner of D. Vyukov's: each slot's sequence number says
// whether it is free for the enqueue position (sequence == position) or holds the chunk written
// at it (sequence == position + 1). The consumer frees a slot for the next lap by setting it to
// position + capacity.

CPacketRing::CPacketRing(size_t capacity)
    : m_capacity(capacity),
      m_slots(std::make_unique<Slot[]>(capacity)),
      m_steadyAnchor(std::chrono::steady_clock::now()),
      m_wallAnchor(std::chrono::system_clock::now()) {
    // Push and Drain take positions modulo the capacity, so zero cannot be allowed.
    if (capacity == 0) throw std::invalid_argument("packet ring without slots");
    for (size_t i = 0; i < capacity; ++i) m_slots[i].sequence.store(i, std::memory_order_relaxed);
}

CPacketRing::~CPacketRing() = default;

void CPacketRing::OnBusBytes(Direction direction, const uint8_t* bytes, size_t length,
                             std::chrono::steady_clock::time_point when, uint32_t baud) {
    const int64_t whenNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when - m_steadyAnchor).count();
    // A call of 100 bytes becomes pieces of 48, 48 and 4, all with the same time. A piece that
    // finds the ring full is dropped alone, and the next one is still tried.
    for (size_t done = 0; done < length; done += kSlotBytes) {
        const size_t piece = std::min(kSlotBytes, length - done);
        if (Push(direction, bytes + done, piece, whenNs, baud)) continue;
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        m_droppedBytes.fetch_add(piece, std::memory_order_relaxed);
        m_lost[static_cast<size_t>(direction)].store(true, std::memory_order_relaxed);
    }
}

bool CPacketRing::Push(Direction direction, const uint8_t* bytes, size_t length, int64_t whenNs,
                       uint32_t baud) {
    uint64_t position = m_enqueue.load(std::memory_order_relaxed);
    Slot* slot;
    for (;;) {
        slot = &m_slots[position % m_capacity];
        const uint64_t sequence = slot->sequence.load(std::memory_order_acquire);
        // With capacity 4, position 5 maps to slot 1. Sequence 5 means free (lap 0), 2 means the
        // chunk of position 1 is still there (lap -3, full), and 6 means another producer has
        // already filled it (lap 1), so the position is stale.
        const int64_t lap = static_cast<int64_t>(sequence - position);
        if (lap == 0) {
            // A failed exchange loads the current position into position, and the loop tries again
            // from there. Relaxed order is enough because the slot's sequence, not this counter,
            // publishes the data.
            if (m_enqueue.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                break;
        } else if (lap < 0) {
            return false;  // the consumer has not freed this slot yet: full
        } else {
            position = m_enqueue.load(std::memory_order_relaxed);
        }
    }
    slot->whenNs = whenNs;
    slot->baud = baud;
    slot->direction = static_cast<uint8_t>(direction);
    slot->length = static_cast<uint8_t>(length);
    // The exchange reads and clears the flag in one step, so one loss marks one chunk only.
    slot->afterLoss = m_lost[static_cast<size_t>(direction)].exchange(false, std::memory_order_relaxed);
    std::memcpy(slot->bytes, bytes, length);
    // Must stay the last write: the release makes the fields above visible to Drain, which loads
    // the sequence with acquire.
    slot->sequence.store(position + 1, std::memory_order_release);
    return true;
}

size_t CPacketRing::Drain(std::vector<BusChunk>& out, size_t max) {
    size_t taken = 0;
    while (taken < max) {
        Slot& slot = m_slots[m_dequeue % m_capacity];
        // Also stops at a slot that is claimed but not yet published, even if later ones are
        // ready, which keeps the chunks in the order of their positions.
        if (slot.sequence.load(std::memory_order_acquire) != m_dequeue + 1) break;  // empty
        BusChunk chunk;
        chunk.direction = static_cast<Direction>(slot.direction);
        chunk.baud = slot.baud;
        const std::chrono::nanoseconds since(slot.whenNs);
        chunk.when = m_steadyAnchor + since;
        chunk.wall = m_wallAnchor + std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
        chunk.afterLoss = slot.afterLoss;
        chunk.bytes.assign(slot.bytes, slot.bytes + slot.length);
        // Only after the copy above, as a producer may overwrite the slot from here on. With
        // capacity 4, freeing position 1 stores 5, the next position that maps to this slot.
        slot.sequence.store(m_dequeue + m_capacity, std::memory_order_release);
        ++m_dequeue;
        out.push_back(std::move(chunk));
        ++taken;
    }
    return taken;
}
