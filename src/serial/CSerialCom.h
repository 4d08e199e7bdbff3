// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CEchoFilter.h"
#include "CPortMap.h"
#include "CSyncHandOver.h"
#include "IBusTap.h"
#include "LineSettings.h"

// The one serial port of the system. While the port is open a reader thread hands every received
// byte, one at a time and in order, to OnReceiveByte, and a writer thread writes the queued blocks
// in the order they were queued, paced to about one block per 10 ms. Callers never write to the
// port themselves: they queue a block and return at once.
//
// Received bytes are handed on either on the reader thread itself, or, once SetHandOverWake() has
// named a consumer thread, synchronously on that thread (the reader waits until it has handled
// them). Close() releases that hand-over, so it may be called from any thread, a receiver
// included, without deadlock; once it returns no further byte is handed on after the one being
// handled.
// What a queued block is to its sender, which says what leaving a page drops (see CBusSender).
enum class BlockKind : uint8_t {
    kCommand,  // what the user asked for (a Stop, a setting): only an explicit drop removes it
    kPoll,     // a request only its sender wants answered (a poll, a read): gone when it leaves
    kStream,   // one value of a stream (a slider dragged): superseded by the stream's newer ones
};
struct BlockOptions {
    BlockKind kind = BlockKind::kCommand;
    uint32_t stream = 0;                      // kStream: which of the sender's streams
    std::chrono::milliseconds pauseAfter{0};  // the writer waits this long after writing it
};

class CSerialCom {
public:
    using BlockKind = ::BlockKind;
    using BlockOptions = ::BlockOptions;

    CSerialCom();
    virtual ~CSerialCom();
    CSerialCom(const CSerialCom&) = delete;
    CSerialCom& operator=(const CSerialCom&) = delete;

    // Opens "COM n" (see CPortMap) at BaudRate(). 1 = opened, 0 = failed or COM n already open.
    // Open and Close run one at a time as a whole, from any threads. The writer starts writing
    // 100 ms after the reader; Open itself returns without waiting for that.
    int Open(int n);
    // Opens a device by its path; 0 also when that path is already open.
    int OpenPath(const std::string& path);
    // Stops the worker threads, closes the port and drops every block still queued.
    void Close();
    // Queues a copy of the bytes for the writer, marked with the sender's tag (0: no sender). A
    // block queued while the port is closed is dropped: only blocks queued while it is open ever
    // reach the line.
    void QueueBlock(int length, const uint8_t* bytes, uint64_t sender = 0, BlockOptions options = {});
    // Blocks waiting for the writer (about one is written per 10 ms): all, or one sender's.
    size_t QueuedBlocks() const;
    size_t QueuedBlocks(uint64_t sender) const;
    // Removes every block of the sender that still waits (the one being written goes out); the
    // number removed.
    size_t DropBlocks(uint64_t sender);
    // Removes the sender's waiting blocks of one stream.
    size_t DropStream(uint64_t sender, uint32_t stream);
    // Removes what the sender's newer blocks supersede: its polls, and of each stream every value
    // but the newest. The commands stay.
    size_t DropSuperseded(uint64_t sender);
    // A tag no other sender of this process has (never 0).
    static uint64_t NewSenderTag();
    // Waits until the writer has taken every queued block, at most the time given; false when
    // blocks still wait then. A block the writer has taken is written even if Close follows at
    // once, so a caller that must close right after a packet waits here first.
    bool WaitUntilTaken(std::chrono::milliseconds limit) const;
    // Waits until the writer has taken every queued block and, on a line that echoes, the echo
    // of every block written has come back, at most the time given: until then the far end has
    // not heard them all, and no answer to them can have come. False when the time ran out.
    bool WaitUntilEchoed(std::chrono::milliseconds limit) const;

    bool IsOpen() const { return m_running.load() != 0; }
    // Changes at every close: what was asked for in one session can tell it has ended.
    uint64_t Session() const { return m_session.load(); }

    // The device went away while the port was open (an adapter pulled out, the far end of a
    // pseudo-terminal gone): the reader stops, the writer drops every block from then on, and the
    // wake given here runs once, on the reader thread. The port counts as open until it is closed;
    // CloseLostPort closes it and says why it was lost.
    void SetLostWake(std::function<void()> wake);
    bool PortLost() const { return m_lost.load(); }
    // Closes the port if the session open now is the one that was lost and returns true with the
    // reason ("/dev/ttyUSB0: Input/output error"); false, with nothing done, otherwise (the port
    // closed already, or a new session opened since).
    bool CloseLostPort(std::string* reason);
    // The writer's pacing. Paced (the default, as the search and the pages expect): a pause of
    // 5 ms after starting each block and after every pass, about one block per 10 ms. Not paced:
    // blocks follow each other as fast as the line takes them, the writer waking as soon as one
    // is queued, and the writer starts 5 ms after an open instead of 100 ms (vornakctl and the
    // quick scan, which hold the port alone). Any thread, also while the port is open.
    void SetPaced(bool paced) { m_paced.store(paced); }
    bool Paced() const { return m_paced.load(); }
    // Line speed used by the next Open.
    void SetBaudRate(uint32_t baud) { m_baudRate.store(baud); }
    uint32_t BaudRate() const { return m_baudRate.load(); }
    int PortNumber() const { return m_portNumber.load(); }
    // Why the last Open failed ("/dev/ttyUSB0: Permission denied"), and its errno; both empty
    // after an Open that succeeded.
    std::string LastError() const;
    int LastErrno() const;
    // The device path of the last Open that got as far as opening it (a COM n resolved), and what
    // became of that open's low-latency request: what LatencyCheck::AfterOpen needs.
    std::string DevicePath() const;
    LineSettings::LowLatency LowLatency() const;
    // For a handler of a signal that ends the process: clears the exclusive flag of every port
    // the process holds open. The flag belongs to the device, not to the process, and a pseudo-
    // terminal's (the simulator's) outlives the process's end: every later open would be
    // refused as busy. Async-signal-safe; the ports stay open.
    static void ReleaseExclusiveForExit();
    // Blocks of the open session (counted from its Open) that did not go out whole: the device
    // refused a write, hung up, or took no more for the write's time limit. The last one's reason:
    // "/dev/ttyUSB0: wrote 3 of 6 bytes: Input/output error".
    uint64_t WriteErrors() const { return m_writeErrors.load(); }
    // Whether this session's line hears its own transmission (learnt from the blocks written, see
    // CEchoFilter); its echo never reaches the receiver or the hand-over.
    CEchoFilter::Line Echo() const { return m_echo.State(); }
    void SetEchoAllowance(CEchoFilter::Clock::duration allowance) { m_echo.SetAllowance(allowance); }
    std::string LastWriteError() const;

    // Every byte written and read from now on, with its time, goes to the tap as well (null: none).
    // The tap is called on the reader and the writer thread and must not block; while there is
    // none, the cost is one atomic load per write and per read.
    void SetTap(std::shared_ptr<IBusTap> tap);

    void SetPortMap(CPortMap map);
    CPortMap PortMap() const;

    // Names the consumer thread for received bytes: wake must arrange for ServiceHandOver() to
    // run on that thread. Set before Open; an empty function hands bytes on on the reader thread.
    void SetHandOverWake(CSyncHandOver::Wake wake);
    // Consumer thread: hands the bytes waiting for it to OnReceiveByte.
    void ServiceHandOver();

protected:
    // One received byte, on the reader thread or on the hand-over's consumer thread.
    virtual void OnReceiveByte(const uint8_t* byte);
    // What one read brought (without the line's echo), on the reader thread, before it is handed
    // on: for those who must not wait for the consumer thread. Called only while the session the
    // bytes arrived in is open.
    virtual void OnReceivedOnReader(const uint8_t* /*bytes*/, int /*length*/) {}

private:
    static constexpr int kNoPort = -2147483647 - 1;

    // Opens COM number (kNoPort: the path given) after the checks of Open.
    int OpenDevice(int number, std::string path);
    // Locks, sets the line and takes the device for exclusive use; false with the reason kept.
    bool ClaimDevice(int fd, const std::string& path);
    void Fail(const std::string& path, int error, const std::string& what = {});
    void ReaderLoop(int fd, uint64_t session, std::string path);
    void Lose(const std::string& path, const std::string& what);
    void CloseHoldingLock();
    void WriterLoop(int fd, std::string path);
    void WriteBlock(int fd, const std::vector<uint8_t>& block, const std::string& path);
    void WriteFailed(const std::string& path, size_t sent, size_t size, const std::string& why);
    // Writer: tells the echo filter how much of the block went out, and the reader to take the
    // echo's deadline.
    void EchoSent(size_t count);
    void Deliver(const std::vector<uint8_t>& bytes, uint64_t session);
    void HandOut(const uint8_t* bytes, int length, uint64_t session);
    // Sleeps, or returns false at once when the port is being closed.
    bool Pause(int milliseconds) const;
    // Without the pacing: waits until a block is queued (at most milliseconds); false at
    // once when the port is being closed.
    bool AwaitBlock(int milliseconds) const;
    void JoinWorkers();
    void Tap(IBusTap::Direction direction, const uint8_t* bytes, size_t length);

    struct Block {
        uint64_t sender;
        std::vector<uint8_t> bytes;
        BlockOptions options;
    };
    std::deque<Block> m_writeQueue;
    mutable std::mutex m_queueLock;
    std::atomic<int> m_fd{-1};
    std::atomic<int> m_running{0};
    std::atomic<int> m_portNumber{kNoPort};
    std::string m_portPath;
    std::atomic<uint32_t> m_baudRate{19200};
    uint8_t m_byteSize = 8;
    uint8_t m_parity = 0;
    uint8_t m_stopBits = 0;

    std::atomic<uint64_t> m_session{0};  // changes at every close
    std::atomic<bool> m_lost{false};     // the open session's device went away
    int m_wakeFd = -1;                    // eventfd: signalled while the port closes
    int m_queuedFd = -1;                  // eventfd: signalled when a block is queued
    int m_sentFd = -1;                    // eventfd: a block went out, its echo has a deadline
    std::atomic<bool> m_paced{true};
    std::thread m_reader;
    std::thread m_writer;
    std::thread m_endingReader;  // a reader that closed its own port; joined later
    std::mutex m_openCloseLock;  // Open and Close from different threads follow each other
    CSyncHandOver m_handOver;
    CEchoFilter m_echo;  // the echo of what was written, taken out of what is read

    mutable std::mutex m_infoLock;
    CPortMap m_portMap;
    std::string m_lastError;
    int m_lastErrno = 0;
    std::string m_lostReason;
    std::string m_lastWriteError;
    LineSettings::LowLatency m_lowLatency = LineSettings::LowLatency::kUnsupported;
    std::atomic<uint64_t> m_writeErrors{0};
    std::function<void()> m_lostWake;
    std::atomic<bool> m_tapped{false};
    std::shared_ptr<IBusTap> m_tap;  // under m_infoLock
};
