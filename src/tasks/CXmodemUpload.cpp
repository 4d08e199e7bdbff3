// SPDX-License-Identifier: GPL-3.0-or-later
#include "CXmodemUpload.h"

#include <algorithm>
#include <memory>

#include "Crc16Xmodem.h"

namespace {

constexpr int kHitsNeeded = 3;
constexpr int kTakenPollMs = 1;
constexpr std::chrono::seconds kTakenLimit{2};  // the writer takes a block within ~10 ms

}  // namespace

CXmodemUpload::CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits)
    : CXmodemUpload(flags, host, waits, Pacing{}) {}

CXmodemUpload::CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits, Pacing pacing)
    : m_flags(flags), m_host(host), m_pacing(pacing), m_worker(waits) {}

void CXmodemUpload::Start(Line& line, std::vector<uint8_t> image, int attempts) {
    m_worker.Start([this, &line, image = std::move(image), attempts] { Run(line, image, attempts); });
}

void CXmodemUpload::Seal(Block& block, uint8_t number) {
    block[0] = kSoh;
    block[1] = number;
    block[2] = static_cast<uint8_t>(255 - number);
    uint16_t crc = Crc16Xmodem(&block[3], kBlockSize);
    block[3 + kBlockSize] = static_cast<uint8_t>(crc >> 8);
    block[4 + kBlockSize] = static_cast<uint8_t>(crc & 0xFF);
}

bool CXmodemUpload::Handshake(Line& line, int attempts) {
    for (bool again : {false, true}) {
        // A boot loader still inside a transfer that an earlier upload left (ended by a kill, a
        // crash, a pulled cable) awaits only its next block: the transfer is cancelled, and the
        // requests asked once more. A boot loader that answers never sees the cancel.
        if (again) line.Send(kCancel.data(), static_cast<int>(kCancel.size()));
        int hits = 0;
        for (int i = 0; i < attempts && !Cancelled(); ++i) {
            m_flags.ready.store(0);
            line.Send(&kRequest, 1);
            m_worker.Pause(m_pacing.attemptMs);
            if (m_flags.ready.load() && ++hits >= kHitsNeeded) break;
        }
        // Only the last attempt counts: a boot loader that went silent is not ready.
        if (m_flags.ready.load() != 0) return true;
        if (Cancelled() || attempts <= 0) return false;
    }
    return false;
}

// The bytes cannot be answered before the port's writer took them, which it did after the last
// moment they were seen waiting. (Their time on the wire is not counted: pseudo-terminals and
// some adapters pass bytes on faster than the line rate says.)
bool CXmodemUpload::SendAndAwaitAck(Line& line, const uint8_t* bytes, int length) {
    const Clock::time_point sent = Clock::now();
    const Clock::time_point deadline = sent + kTakenLimit;
    line.Send(bytes, length);
    Clock::time_point waiting = sent;
    for (;;) {
        const Clock::time_point before = Clock::now();
        if (line.Waiting() == 0) break;
        waiting = before;
        if (Cancelled() || before >= deadline) break;
        m_worker.Pause(kTakenPollMs);
    }
    const int64_t earliest = waiting.time_since_epoch().count();
    auto answered = [&] { return m_flags.lastAck.load() >= earliest; };

    m_worker.PauseUntil(sent + std::chrono::milliseconds(m_pacing.blockPauseMs));
    for (int poll = 0; !answered(); ++poll) {
        if (poll == m_pacing.ackPolls || Cancelled()) return false;
        m_worker.Pause(m_pacing.ackPollMs);
    }
    return true;
}

void CXmodemUpload::Run(Line& line, const std::vector<uint8_t>& image, int attempts) {
    Outcome outcome;
    outcome.blocks = BlockCount(image.size());
    if (image.empty()) {
        // Nothing was sent: say so, or the user cannot tell.
        m_host.AppendFailureText();
        m_host.LockOut(true);
        return;
    }
    const bool ready = Handshake(line, attempts < 0 ? 0 : attempts);
    if (Cancelled()) return GiveUp(line, outcome);
    if (!ready) {
        m_host.AppendFailureText();
        m_host.Finished(outcome);
        m_host.LockOut(true);
        return;
    }
    m_host.ProgressSetUp(static_cast<int64_t>(image.size()) / kBlockSize);

    // One buffer for the whole upload: a short last block keeps the previous block's bytes
    // after the end of the image (a new buffer holds XMODEM's filler, 0x1A).
    auto block = std::make_unique<Block>();
    block->fill(0x1A);
    uint8_t number = 1;
    outcome.stage = Outcome::kBlockUnanswered;
    for (size_t at = 0; at < image.size(); at += kBlockSize) {
        const size_t length = std::min<size_t>(kBlockSize, image.size() - at);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), length, block->begin() + 3);
        Seal(*block, number++);
        if (Cancelled() || !SendAndAwaitAck(line, block->data(), static_cast<int>(block->size()))) break;
        ++outcome.acknowledged;
        m_host.ProgressStep();
    }
    if (Cancelled()) return GiveUp(line, outcome);
    if (outcome.acknowledged < outcome.blocks) {
        m_host.ProgressSetUp(0);
        m_host.AppendFailureText();
        line.Send(&kEot, 1);  // the boot loader expects the end even after a failure
    } else if (SendAndAwaitAck(line, &kEot, 1)) {
        outcome.stage = Outcome::kDone;
    } else {
        outcome.stage = Outcome::kEndUnanswered;
        m_host.AppendFailureText();
    }
    m_host.Finished(outcome);
    m_host.LockOut(true);
}

// EOT would end the transfer, and the boot loader would keep the blocks it has as the image.
void CXmodemUpload::GiveUp(Line& line, Outcome& outcome) {
    line.Send(kCancel.data(), static_cast<int>(kCancel.size()));
    outcome.stage = Outcome::kCancelled;
    m_host.Finished(outcome);
    m_host.LockOut(true);
}
