#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "CWorkerThread.h"

class CSerialCom;
class CUiInvoker;

// The upload task: sends a firmware file to a servo's boot loader with XMODEM-CRC on a thread of
// its own. It opens the exchange itself (download request bytes 0x64, counting the attempts that
// saw a 0x43), then sends 133-byte blocks, each paced by 300 ms and waited for up to 501 x 10 ms,
// never retransmitting, and always ends with EOT. It never reads the port: the Download page's
// byte handler raises the ACK and ready flags it polls.
class CUploadTask {
public:
    static constexpr uint8_t kRequest = 0x64;  // 'd'
    static constexpr uint8_t kReady = 0x43;    // 'C'
    static constexpr uint8_t kSoh = 0x01;
    static constexpr uint8_t kAck = 0x06;
    static constexpr uint8_t kEot = 0x04;
    static constexpr int kBlockSize = 128;
    using Block = std::array<uint8_t, 3 + kBlockSize + 2>;

    // What the task changes on the window; each call runs on the UI thread while the task waits.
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

    CUploadTask(Flags& flags, Host& host, CUiInvoker& ui);

    // Starts the task with its own copies of the path and the number of attempts (a negative
    // number counts as 0); its bytes go to port's write queue. The previous upload must have
    // ended (its buttons are locked out).
    void Start(CSerialCom& port, std::string path, int attempts);
    bool Running() const { return m_worker.Running(); }
    // Ends the task at its next wait and joins it (program end).
    void Shutdown() { m_worker.Cancel(); }

    // Fills block with number n: SOH, n, 255 - n, the data area as it stands, CRC high, low.
    static void Seal(Block& block, uint8_t number);

private:
    void Run(const std::string& path, int attempts);
    bool Handshake(int attempts);
    // True when the ACK came within 300 ms + 501 x 10 ms.
    bool WaitForAck();
    void Queue(const uint8_t* bytes, int length);
    void Ui(const std::function<void(Host&)>& call);
    void Pause(int milliseconds) { m_worker.Pause(milliseconds); }
    bool Quitting() const { return m_worker.Cancelled(); }

    CSerialCom* m_port = nullptr;
    Flags& m_flags;
    Host& m_host;
    CUiInvoker& m_ui;
    CWorkerThread m_worker;
};
