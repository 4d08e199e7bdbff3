// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSerialCom.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "LineSettings.h"
#include "NoSuchCom.h"
#include "SerialTexts.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 1000;       // write total constant and multiplier per byte
constexpr int kWriterPauseMs = 5;      // after starting a write, and after every pass
constexpr int kReaderHeadStartMs = 100;  // between starting the reader and the writer
constexpr int kUnpacedHeadStartMs = 5;   // the same without the pacing: the reader polls by then
constexpr int kReadChunk = 256;

// The devices this process holds with the exclusive flag, for ReleaseExclusiveForExit (a signal
// handler may read them at any moment: lock-free atomics only). A process holds one port as a
// rule; one beyond the slots is just not released by a signal.
std::atomic<int> g_exclusiveFds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteExclusive(int fd) {
    for (std::atomic<int>& slot : g_exclusiveFds) {
        int free = -1;
        if (slot.compare_exchange_strong(free, fd)) return;
    }
}

void ForgetExclusive(int fd) {
    for (std::atomic<int>& slot : g_exclusiveFds) {
        int held = fd;
        if (slot.compare_exchange_strong(held, -1)) return;
    }
}

int MillisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// From a point to a later deadline, rounded up: a poll with this time-out ends at the deadline
// or after it, never before.
int MillisecondsUntilCeil(Clock::time_point from, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - from).count();
    return static_cast<int>(std::min<int64_t>(left, std::numeric_limits<int>::max()));
}

}  // namespace

CSerialCom::CSerialCom()
    : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_queuedFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_sentFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CSerialCom::~CSerialCom() {
    Close();
    if (m_endingReader.joinable()) m_endingReader.join();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
    if (m_queuedFd >= 0) ::close(m_queuedFd);
    if (m_sentFd >= 0) ::close(m_sentFd);
}

void CSerialCom::OnReceiveByte(const uint8_t*) {}

int CSerialCom::Open(int n) { return OpenDevice(n, {}); }

int CSerialCom::OpenPath(const std::string& path) { return OpenDevice(kNoPort, path); }

int CSerialCom::OpenDevice(int number, std::string path) {
    // The whole open, the close of the session before it included, is one step: two threads
    // opening at once follow each other.
    std::lock_guard lock(m_openCloseLock);
    bool same = number != kNoPort ? m_portNumber.load() == number : m_portPath == path;
    if (m_running.load() && same) {
        std::lock_guard info(m_infoLock);
        m_lastErrno = EBUSY;
        m_lastError = (number != kNoPort ? "COM" + std::to_string(number) : path) + ": already open";
        return 0;
    }
    const CPortMap map = PortMap();
    if (number != kNoPort) path = map.Resolve(number);
    if (path.empty()) {
        std::string why = number == kNoPort ? "no device path given" : NoSuchCom::Reason(map, number);
        std::lock_guard info(m_infoLock);
        m_lastErrno = ENOENT;
        m_lastError = std::move(why);
        return 0;
    }
    CloseHoldingLock();
    m_portNumber.store(number);
    {
        std::lock_guard info(m_infoLock);
        m_portPath = path;
    }

    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(path, errno);
        return 0;
    }
    if (!ClaimDevice(fd, path)) {
        ::close(fd);
        return 0;
    }
    const LineSettings::LowLatency lowLatency = LineSettings::RequestLowLatency(fd);
    ::tcflush(fd, TCIFLUSH);  // a freshly opened port starts with nothing received

    if (m_endingReader.joinable()) m_endingReader.join();
    uint64_t drained;
    (void)!::read(m_wakeFd, &drained, sizeof drained);
    m_handOver.Reopen();
    {
        std::lock_guard info(m_infoLock);
        m_lastErrno = 0;
        m_lastError.clear();
        m_lowLatency = lowLatency;
    }
    NoteExclusive(fd);
    m_fd.store(fd);
    m_lost.store(false);
    m_writeErrors.store(0);
    m_echo.Reset();
    m_running.store(1);
    uint64_t session = m_session.load();
    m_reader = std::thread(&CSerialCom::ReaderLoop, this, fd, session, path);
    m_writer = std::thread(&CSerialCom::WriterLoop, this, fd, path);
    return 1;
}

// Every step that can fail comes before the exclusive flag: the flag belongs to the device, not
// to this handle, and one left behind by a failed open would outlive the close while another
// handle keeps the device open, keeping every later open out. Nothing is undone on failure, so a
// device that someone else holds exclusively keeps its flag too.
bool CSerialCom::ClaimDevice(int fd, const std::string& path) {
    // A regular file, a FIFO or /dev/null opens like a port but has no line to set.
    if (!::isatty(fd)) {
        Fail(path, ENOTTY, UserText::Pick(SerialTexts::kNotSerialPort));
        return false;
    }
    // Other Vornak instances hold the lock (also those running as root, which TIOCEXCL lets
    // through); another program that took the device for itself has set the flag.
    int exclusive = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)) {
        Fail(path, (errno == EWOULDBLOCK || exclusive) ? EBUSY : errno);
        return false;
    }
    const uint32_t asked = m_baudRate.load();
    if (!LineSettings::Apply(fd, asked, m_byteSize, m_parity, m_stopBits)) {
        Fail(path, errno);
        return false;
    }
    if (const uint32_t set = LineSettings::ReadSpeed(fd); !LineSettings::SpeedMatches(asked, set)) {
        Fail(path, EINVAL, UserText::Format(SerialTexts::kRateNotSet, asked, set));
        return false;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        Fail(path, errno);
        return false;
    }
    return true;
}

void CSerialCom::Fail(const std::string& path, int error, const std::string& what) {
    std::lock_guard info(m_infoLock);
    m_lastErrno = error;
    m_lastError = path + ": " + (what.empty() ? SerialTexts::Reason(error) : what);
}

std::string CSerialCom::DevicePath() const {
    std::lock_guard info(m_infoLock);
    return m_portPath;
}

LineSettings::LowLatency CSerialCom::LowLatency() const {
    std::lock_guard info(m_infoLock);
    return m_lowLatency;
}

void CSerialCom::ReleaseExclusiveForExit() {
    for (const std::atomic<int>& slot : g_exclusiveFds)
        if (const int fd = slot.load(); fd >= 0) ::ioctl(fd, TIOCNXCL);
}

void CSerialCom::Close() {
    std::lock_guard lock(m_openCloseLock);
    CloseHoldingLock();
}

bool CSerialCom::CloseLostPort(std::string* reason) {
    std::lock_guard lock(m_openCloseLock);
    if (!m_running.load() || !m_lost.load()) return false;
    if (reason) {
        std::lock_guard info(m_infoLock);
        *reason = m_lostReason;
    }
    CloseHoldingLock();
    return true;
}

void CSerialCom::SetLostWake(std::function<void()> wake) {
    std::lock_guard info(m_infoLock);
    m_lostWake = std::move(wake);
}

void CSerialCom::CloseHoldingLock() {
    if (m_running.exchange(0)) {
        m_session.fetch_add(1);
        uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
        m_handOver.Cancel();
        JoinWorkers();
        int fd = m_fd.exchange(-1);
        ForgetExclusive(fd);
        // The exclusive flag belongs to the device, not to this handle: it would outlive the
        // close while another handle (a simulator's, say) keeps the device open.
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
    std::lock_guard queue(m_queueLock);
    m_writeQueue.clear();
    m_lost.store(false);
}

void CSerialCom::JoinWorkers() {
    if (m_writer.joinable()) m_writer.join();
    if (!m_reader.joinable()) return;
    if (m_reader.get_id() == std::this_thread::get_id())
        m_endingReader = std::move(m_reader);  // closing from a receiver on the reader thread
    else
        m_reader.join();
}

void CSerialCom::QueueBlock(int length, const uint8_t* bytes, uint64_t sender, BlockOptions options) {
    if (length < 0) return;
    std::lock_guard lock(m_queueLock);
    // Close drops the flag before it empties the queue under this lock, so nothing queued here
    // can outlive the session it was queued in.
    if (!m_running.load() || m_lost.load()) return;
    m_writeQueue.push_back({sender, std::vector<uint8_t>(bytes, bytes + length), options});
    if (!m_paced.load()) {
        const uint64_t one = 1;
        (void)!::write(m_queuedFd, &one, sizeof one);
    }
}

size_t CSerialCom::QueuedBlocks() const {
    std::lock_guard lock(m_queueLock);
    return m_writeQueue.size();
}

size_t CSerialCom::QueuedBlocks(uint64_t sender) const {
    std::lock_guard lock(m_queueLock);
    return static_cast<size_t>(std::count_if(m_writeQueue.begin(), m_writeQueue.end(),
                                             [sender](const Block& block) { return block.sender == sender; }));
}

size_t CSerialCom::DropBlocks(uint64_t sender) {
    std::lock_guard lock(m_queueLock);
    return static_cast<size_t>(
        std::erase_if(m_writeQueue, [sender](const Block& block) { return block.sender == sender; }));
}

size_t CSerialCom::DropStream(uint64_t sender, uint32_t stream) {
    std::lock_guard lock(m_queueLock);
    return static_cast<size_t>(std::erase_if(m_writeQueue, [&](const Block& block) {
        return block.sender == sender && block.options.kind == BlockKind::kStream && block.options.stream == stream;
    }));
}

size_t CSerialCom::DropSuperseded(uint64_t sender) {
    std::lock_guard lock(m_queueLock);
    // From the newest back: the first value met of each stream is its newest, and stays.
    std::vector<uint32_t> kept;
    size_t dropped = 0;
    for (auto block = m_writeQueue.end(); block != m_writeQueue.begin();) {
        --block;
        if (block->sender != sender || block->options.kind == BlockKind::kCommand) continue;
        if (block->options.kind == BlockKind::kStream &&
            std::find(kept.begin(), kept.end(), block->options.stream) == kept.end()) {
            kept.push_back(block->options.stream);
            continue;
        }
        block = m_writeQueue.erase(block);
        ++dropped;
    }
    return dropped;
}

uint64_t CSerialCom::NewSenderTag() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1) + 1;
}

void CSerialCom::SetTap(std::shared_ptr<IBusTap> tap) {
    std::lock_guard info(m_infoLock);
    m_tapped.store(tap != nullptr);
    m_tap = std::move(tap);
}

void CSerialCom::Tap(IBusTap::Direction direction, const uint8_t* bytes, size_t length) {
    if (!m_tapped.load(std::memory_order_relaxed)) return;
    std::shared_ptr<IBusTap> tap;
    {
        std::lock_guard info(m_infoLock);
        tap = m_tap;
    }
    if (tap) tap->OnBusBytes(direction, bytes, length, Clock::now(), m_baudRate.load());
}

bool CSerialCom::WaitUntilTaken(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (QueuedBlocks() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool CSerialCom::WaitUntilEchoed(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (!WaitUntilTaken(limit)) return false;
    while (m_echo.Awaiting()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string CSerialCom::LastWriteError() const {
    std::lock_guard info(m_infoLock);
    return m_lastWriteError;
}

std::string CSerialCom::LastError() const {
    std::lock_guard info(m_infoLock);
    return m_lastError;
}

int CSerialCom::LastErrno() const {
    std::lock_guard info(m_infoLock);
    return m_lastErrno;
}

void CSerialCom::SetPortMap(CPortMap map) {
    std::lock_guard info(m_infoLock);
    m_portMap = std::move(map);
}

CPortMap CSerialCom::PortMap() const {
    std::lock_guard info(m_infoLock);
    return m_portMap;
}

void CSerialCom::SetHandOverWake(CSyncHandOver::Wake wake) { m_handOver.SetWake(std::move(wake)); }

void CSerialCom::ServiceHandOver() { m_handOver.Service(); }

bool CSerialCom::Pause(int milliseconds) const {
    pollfd wake{m_wakeFd, POLLIN, 0};
    while (::poll(&wake, 1, milliseconds) < 0 && errno == EINTR) {
    }
    return (wake.revents & POLLIN) == 0;
}

bool CSerialCom::AwaitBlock(int milliseconds) const {
    pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_queuedFd, POLLIN, 0}};
    while (::poll(fds, 2, milliseconds) < 0 && errno == EINTR) {
    }
    if (fds[1].revents & POLLIN) {
        uint64_t drained;
        (void)!::read(m_queuedFd, &drained, sizeof drained);
    }
    return (fds[0].revents & POLLIN) == 0;
}

// While the echo filter waits for an echo, the poll ends at its deadline; a poll that ends so,
// with nothing to read, is what tells the filter an echo did not come (a reader merely held up
// finds the echo waiting instead). What the filter releases then goes on like anything read.
void CSerialCom::ReaderLoop(int fd, uint64_t session, std::string path) {
    uint8_t chunk[kReadChunk];
    std::vector<uint8_t> heard;  // what was read, without the line's echo
    heard.reserve(kReadChunk);
    for (;;) {
        const auto polled = Clock::now();
        int timeout = -1;
        if (const auto deadline = m_echo.Deadline())
            timeout = *deadline <= polled ? 0 : MillisecondsUntilCeil(polled, *deadline);
        pollfd fds[3] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}, {m_sentFd, POLLIN, 0}};
        const int ready = ::poll(fds, 3, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Lose(path, std::strerror(errno));
        }
        if (fds[1].revents & POLLIN) return;  // closing
        if (fds[2].revents & POLLIN) {
            uint64_t drained;
            (void)!::read(m_sentFd, &drained, sizeof drained);
        }
        if (ready == 0) {
            // No input until at least the deadline: the poll does not end before its time-out.
            heard.clear();
            m_echo.NothingRead(polled + std::chrono::milliseconds(timeout), heard);
            Deliver(heard, session);
            continue;
        }
        if (fds[0].revents & POLLIN) {
            ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                Tap(IBusTap::Direction::kRead, chunk, static_cast<size_t>(got));
                heard.clear();
                m_echo.Filter(chunk, static_cast<size_t>(got), Clock::now(), heard);
                Deliver(heard, session);
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            return Lose(path, got < 0 ? std::strerror(errno) : "the device hung up");
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Lose(path, "the device hung up");
    }
}

void CSerialCom::Deliver(const std::vector<uint8_t>& bytes, uint64_t session) {
    if (bytes.empty()) return;
    const int length = static_cast<int>(bytes.size());
    if (m_running.load() && m_session.load() == session) OnReceivedOnReader(bytes.data(), length);
    if (m_handOver.HasConsumer())
        m_handOver.Deliver(bytes.data(), length,
                           [this, session](const uint8_t* handed, int n) { HandOut(handed, n, session); });
    else
        HandOut(bytes.data(), length, session);
}

// Reader thread, as it ends: nothing more is read or written in this session.
void CSerialCom::Lose(const std::string& path, const std::string& what) {
    if (!m_running.load()) return;  // closing anyway
    std::function<void()> wake;
    {
        std::lock_guard info(m_infoLock);
        m_lostReason = path + ": " + what;
        wake = m_lostWake;
    }
    {
        std::lock_guard queue(m_queueLock);
        m_lost.store(true);
        m_writeQueue.clear();
    }
    if (wake) wake();
}

void CSerialCom::HandOut(const uint8_t* bytes, int length, uint64_t session) {
    for (int i = 0; i < length; ++i) {
        if (!m_running.load() || m_session.load() != session) return;
        OnReceiveByte(&bytes[i]);
    }
}

void CSerialCom::WriterLoop(int fd, std::string path) {
    // The reader has a head start: it is polling by the time the first block goes out.
    if (!Pause(m_paced.load() ? kReaderHeadStartMs : kUnpacedHeadStartMs)) return;
    while (m_running.load()) {
        std::vector<uint8_t> block;
        std::chrono::milliseconds pauseAfter{0};
        bool taken = false;
        {
            std::lock_guard lock(m_queueLock);
            if (!m_writeQueue.empty()) {
                block = std::move(m_writeQueue.front().bytes);
                pauseAfter = m_writeQueue.front().options.pauseAfter;
                m_writeQueue.pop_front();
                taken = true;
            }
        }
        if (taken) WriteBlock(fd, block, path);
        // A block that asked for a pause after it (the paced writer's own pauses count towards it).
        const int extra = static_cast<int>(pauseAfter.count()) - (m_paced.load() ? 2 * kWriterPauseMs : 0);
        if (extra > 0 && !Pause(extra)) return;
        if (m_paced.load()) {
            if (!Pause(kWriterPauseMs)) return;
        } else if (!taken && !AwaitBlock(kWriterPauseMs)) {
            return;
        }
    }
}

// The driver may take part of a block (its buffer is full): the rest follows as it makes room.
// The write may take 1000 ms plus 1000 ms per byte; a block that does not go out whole by then,
// or that the device refuses, is counted with the reason. Closing the port ends a write quietly.
void CSerialCom::WriteBlock(int fd, const std::vector<uint8_t>& block, const std::string& path) {
    if (block.empty()) return;  // only a pause (see BlockOptions)
    auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs) +
                    std::chrono::milliseconds(kTimeoutMs) * static_cast<int64_t>(block.size());
    size_t sent = 0;
    bool first = true;
    // Before the write, so that the filter knows the block when its echo comes.
    m_echo.Written(block.data(), block.size(), m_baudRate.load());
    while (sent < block.size()) {
        ssize_t n = ::write(fd, block.data() + sent, block.size() - sent);
        if (n > 0) {
            Tap(IBusTap::Direction::kWritten, block.data() + sent, static_cast<size_t>(n));
            sent += static_cast<size_t>(n);
            if (sent == block.size()) EchoSent(sent);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return WriteFailed(path, sent, block.size(), std::strerror(errno));
        }
        if (first && m_paced.load() && !Pause(kWriterPauseMs)) return;
        first = false;
        if (sent == block.size()) return;
        int left = MillisecondsUntil(deadline);
        if (left == 0) return WriteFailed(path, sent, block.size(), "timed out");
        pollfd fds[2] = {{fd, POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, left) < 0 && errno != EINTR)
            return WriteFailed(path, sent, block.size(), std::strerror(errno));
        if (fds[1].revents & POLLIN) return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return WriteFailed(path, sent, block.size(), "the device hung up");
    }
}

void CSerialCom::EchoSent(size_t count) {
    if (m_echo.Sent(count, Clock::now())) {
        const uint64_t one = 1;
        (void)!::write(m_sentFd, &one, sizeof one);
    }
}

void CSerialCom::WriteFailed(const std::string& path, size_t sent, size_t size,
                             const std::string& why) {
    EchoSent(sent);
    {
        std::lock_guard info(m_infoLock);
        m_lastWriteError = path + ": wrote " + std::to_string(sent) + " of " +
                           std::to_string(size) + " bytes: " + why;
    }
    m_writeErrors.fetch_add(1);
}
