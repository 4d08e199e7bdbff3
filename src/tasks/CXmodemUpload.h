// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CWorkerThread.h"
#include "XmodemBytes.h"

// The upload engine: sends a firmware image to a servo's boot loader with XMODEM-CRC on a thread
// of its own. It opens the exchange itself: download request bytes 0x64, counting the attempts
// that saw a 0x43; when none did, two CANs (XMODEM's cancel, so that a boot loader still inside a
// transfer that an earlier upload left, ended by a kill, a crash or a pulled cable, leaves it and
// waits for a download request again) and the requests once more. It sends
// 133-byte blocks, each paced by 300 ms and waited for up to 501 x 10 ms, never retransmitting,
// and ends with EOT, whose answer it waits for too. Cancelled by its owner, it ends with two CANs
// instead: the boot loader drops the transfer rather than keeping part of an image, and waits in
// its session for the next upload.
// An ACK counts for a block only when it arrived after the port's writer took the block: line
// noise before that, or an ACK meant for an earlier block, is not an answer. It never reads the port: whoever receives the boot loader's bytes notes the
// ACK's time and raises the ready flag it polls. Plain C++: the GUI's upload task hands its host
// calls to the UI thread.
class CXmodemUpload {
public:
    static constexpr uint8_t kRequest = XmodemBytes::kRequest;
    static constexpr uint8_t kReady = XmodemBytes::kReady;
    static constexpr uint8_t kSoh = XmodemBytes::kSoh;
    static constexpr uint8_t kAck = XmodemBytes::kAck;
    static constexpr uint8_t kEot = XmodemBytes::kEot;
    static constexpr uint8_t kCan = XmodemBytes::kCan;
    // A sender's cancel of the transfer: two CANs in a row (one alone may be noise).
    static constexpr std::array<uint8_t, 2> kCancel{kCan, kCan};
    static constexpr int kBlockSize = static_cast<int>(XmodemBytes::kData);
    using Block = std::array<uint8_t, XmodemBytes::kBlock>;
    using Clock = std::chrono::steady_clock;

    // How an upload ended.
    struct Outcome {
        // kCancelled: the owner cancelled the upload; so was the transfer (kCancel on the line).
        enum Stage { kNoBootLoader, kBlockUnanswered, kEndUnanswered, kDone, kCancelled };
        Stage stage = kNoBootLoader;
        int64_t blocks = 0;        // in the image
        int64_t acknowledged = 0;  // blocks whose ACK counted
        bool Succeeded() const { return stage == kDone; }
    };

    // What the upload changes on its window; called on the upload's thread, in order.
    class Host {
    public:
        virtual ~Host() = default;
        // Enables or disables the buttons that must not be used during an upload.
        virtual void LockOut(bool enabled) = 0;
        // A new bar for this many blocks (0 empties it), and one block done. The bar of an image
        // that is not a whole number of blocks is one block short, as the Download page's always
        // was, and gets one step past its end: a host that shows a count takes BlockCount.
        virtual void ProgressSetUp(int64_t blocks) = 0;
        virtual void ProgressStep() = 0;
        virtual void AppendFailureText() = 0;
        // The last word of every upload that had an image, before the lock-out ends.
        virtual void Finished(const Outcome& outcome) = 0;
    };

    // Where the bytes go: the port's write queue.
    class Line {
    public:
        virtual ~Line() = default;
        virtual void Send(const uint8_t* bytes, int length) = 0;
        // The blocks sent that the port's writer has not taken yet.
        virtual size_t Waiting() const = 0;
    };

    struct Flags {
        // When the last ACK arrived (steady clock, ns since its epoch; 0 = none yet).
        std::atomic<int64_t> lastAck{0};
        std::atomic<int> ready{0};
        void NoteAck() { lastAck.store(Clock::now().time_since_epoch().count()); }
    };

    // The boot loader's pacing; tests shorten it.
    struct Pacing {
        int attemptMs = 100;     // after each download request byte
        int blockPauseMs = 300;  // after each block, however early the ACK comes
        int ackPollMs = 10;
        int ackPolls = 501;
    };

    CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits);
    CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits, Pacing pacing);

    // Starts the upload of image (read whole beforehand) with its own copy of it and of the
    // number of attempts (a negative number counts as 0). line must outlive the upload. The
    // previous upload must have ended (its buttons are locked out).
    void Start(Line& line, std::vector<uint8_t> image, int attempts);
    bool Running() const { return m_worker.Running(); }
    // Ends the upload at its next wait and joins it (program end, a signal); a transfer it had
    // begun is cancelled on the line (Finished says kCancelled).
    void Cancel() { m_worker.Cancel(); }

    // The blocks an image of this many bytes takes (a short last block counts).
    static int64_t BlockCount(size_t bytes) { return static_cast<int64_t>((bytes + kBlockSize - 1) / kBlockSize); }
    // Fills block with number n: SOH, n, 255 - n, the data area as it stands, CRC high, low.
    static void Seal(Block& block, uint8_t number);

private:
    void Run(Line& line, const std::vector<uint8_t>& image, int attempts);
    bool Handshake(Line& line, int attempts);
    // Sends bytes and waits for an ACK that came after they reached the other end: true when it
    // came within the pause + the ACK polls.
    bool SendAndAwaitAck(Line& line, const uint8_t* bytes, int length);
    // The end of a cancelled upload: the transfer cancelled on the line, and the last words.
    void GiveUp(Line& line, Outcome& outcome);
    bool Cancelled() const { return m_worker.Cancelled(); }

    Flags& m_flags;
    Host& m_host;
    Pacing m_pacing;
    CWorkerThread m_worker;
};
