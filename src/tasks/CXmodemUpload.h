#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "CWorkerThread.h"

// The upload engine: sends a firmware file to a servo's boot loader with XMODEM-CRC on a thread of
// its own. It opens the exchange itself (download request bytes 0x64, counting the attempts that
// saw a 0x43), then sends 133-byte blocks, each paced by 300 ms and waited for up to 501 x 10 ms,
// never retransmitting, and always ends with EOT. It never reads the port: whoever receives the
// boot loader's bytes raises the ACK and ready flags it polls. Plain C++: the GUI's upload task
// hands its host calls to the UI thread.
class CXmodemUpload {
public:
    static constexpr uint8_t kRequest = 0x64;  // 'd'
    static constexpr uint8_t kReady = 0x43;    // 'C'
    static constexpr uint8_t kSoh = 0x01;
    static constexpr uint8_t kAck = 0x06;
    static constexpr uint8_t kEot = 0x04;
    static constexpr int kBlockSize = 128;
    using Block = std::array<uint8_t, 3 + kBlockSize + 2>;

    // What the upload changes on its window; called on the upload's thread, in order.
    class Host {
    public:
        virtual ~Host() = default;
        // Enables or disables the buttons that must not be used during an upload.
        virtual void LockOut(bool enabled) = 0;
        // A new bar for this many blocks (0 empties it), and one block done.
        virtual void ProgressSetUp(int64_t blocks) = 0;
        virtual void ProgressStep() = 0;
        virtual void AppendFailureText() = 0;
    };

    struct Flags {
        std::atomic<int> ack{0};
        std::atomic<int> ready{0};
    };

    // The boot loader's pacing; tests shorten it.
    struct Pacing {
        int attemptMs = 100;     // after each download request byte
        int blockPauseMs = 300;  // after each block, however early the ACK comes
        int ackPollMs = 10;
        int ackPolls = 501;
    };

    // Where the bytes go: the port's write queue.
    using Queue = std::function<void(const uint8_t* bytes, int length)>;

    CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits);
    CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits, Pacing pacing);

    // Starts the upload with its own copies of the path and the number of attempts (a negative
    // number counts as 0). The previous upload must have ended (its buttons are locked out).
    void Start(Queue queue, std::string path, int attempts);
    bool Running() const { return m_worker.Running(); }
    // Ends the upload at its next wait and joins it (program end).
    void Cancel() { m_worker.Cancel(); }

    // Fills block with number n: SOH, n, 255 - n, the data area as it stands, CRC high, low.
    static void Seal(Block& block, uint8_t number);

private:
    void Run(const Queue& queue, const std::string& path, int attempts);
    bool Handshake(const Queue& queue, int attempts);
    // True when the ACK came within the block pause + the ACK polls.
    bool WaitForAck();
    bool Cancelled() const { return m_worker.Cancelled(); }

    Flags& m_flags;
    Host& m_host;
    Pacing m_pacing;
    CWorkerThread m_worker;
};
