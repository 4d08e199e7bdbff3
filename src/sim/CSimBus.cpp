// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimBus.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "LineSettings.h"

namespace {

// Runs simulated servos behind a pseudo-terminal on one thread. Run sleeps until a byte arrives,
// an answer or trace flush is due, or the eventfd wakes it to stop. Receive passes each byte to
// OnProgramByte, which places it in time on the line, shows it to the servos and schedules their
// replies; the transmitter later hands those to Send. m_runLock covers starting, stopping and
// links, while m_servoLock covers the servos, so a state query does not wait for a stop.
constexpr int kWriteWaitMs = 20;  // a program that reads nothing loses the servos' answers
// Timed sleeps overshoot by up to a few hundred microseconds (more in virtual machines): the bus
// sleeps until this much before a byte is due and polls the rest of the way.
constexpr auto kEarlyWake = std::chrono::microseconds(300);

// A time already past gives a zero wait, so ppoll returns at once. A byte due in 1.2 s gives 1 s
// and 199,700,000 ns, less the moment spent here.
timespec Until(std::chrono::steady_clock::time_point due) {
    auto left = std::max(due - kEarlyWake - std::chrono::steady_clock::now(), std::chrono::nanoseconds(0));
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
}

}  // namespace

// Each servo's generator, and the line's after them, has a seed of its own derived from the bus's.
CSimBus::CSimBus(std::vector<SimServoConfig> servos, uint64_t seed)
    : m_steppedTo(Clock::now()),
      m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      m_noise(seed * 0x9E3779B97F4A7C15ULL + servos.size()),
      m_busyUntil(servos.size()) {
    m_servos.reserve(servos.size());
    for (size_t i = 0; i < servos.size(); ++i)
        m_servos.emplace_back(servos[i], seed * 0x9E3779B97F4A7C15ULL + i);
}

CSimBus::~CSimBus() {
    Stop();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

bool CSimBus::Start() {
    std::lock_guard run(m_runLock);
    if (m_thread.joinable() && !m_stop.load()) return true;
    Shutdown();  // a bus that a sink stopped
    auto pty = std::make_unique<CPseudoTerminal>();
    if (!pty->IsValid()) {
        m_error = pty->Error();
        return false;
    }
    m_pty = std::move(pty);
    uint64_t drained;
    (void)!::read(m_wakeFd, &drained, sizeof drained);
    m_stop.store(false);
    m_transmitter = CSimTransmitter();  // nothing of an earlier run goes out on the new pty
    m_adapter.Clear();
    m_lineFree = {};
    m_trace.Restart(Clock::now());
    m_thread = std::thread(&CSimBus::Run, this, m_pty->MasterFd());
    return true;
}

void CSimBus::Stop() {
    // The bus thread must not take m_runLock or join here: it would wait for itself, or for a
    // thread in Shutdown that is waiting for it.
    if (std::this_thread::get_id() == m_busThread.load()) {
        m_stop.store(true);  // from the sink: the loop ends when the sink returns
        return;
    }
    std::lock_guard run(m_runLock);
    Shutdown();
}

void CSimBus::Shutdown() {
    m_stop.store(true);
    Wake();
    if (m_thread.joinable()) m_thread.join();
    // Only links that still lead to this bus's device go: another simulator may have taken the
    // number or the path since.
    const std::string device = m_pty ? m_pty->SlavePath() : std::string();
    if (m_com) m_com->first.Unregister(m_com->second, device);
    m_com.reset();
    std::error_code ec;
    for (const std::string& link : m_links)
        if (std::filesystem::read_symlink(link, ec) == device && !ec) ::unlink(link.c_str());
    m_links.clear();
    m_pty.reset();
}

void CSimBus::Wake() {
    uint64_t one = 1;
    (void)!::write(m_wakeFd, &one, sizeof one);
}

void CSimBus::SetLatency(std::chrono::milliseconds latency) {
    m_adapter.SetLatency(latency);
    Wake();  // held bytes may be due sooner now
}

bool CSimBus::IsRunning() const {
    std::lock_guard run(m_runLock);
    return m_thread.joinable() && !m_stop.load();
}

std::string CSimBus::Error() const {
    std::lock_guard run(m_runLock);
    return m_error;
}

std::string CSimBus::SlavePath() const {
    std::lock_guard run(m_runLock);
    return m_pty ? m_pty->SlavePath() : std::string();
}

bool CSimBus::RegisterCom(int n, const CPortMap& map) {
    std::lock_guard run(m_runLock);
    if (!m_pty) {
        errno = ENODEV;
        return false;
    }
    // The bus keeps one alias at a time. The old one goes first, so a failed registration leaves
    // none.
    if (m_com) m_com->first.Unregister(m_com->second, m_pty->SlavePath());
    m_com.reset();
    if (!map.Register(n, m_pty->SlavePath())) return false;
    m_com.emplace(map, n);
    return true;
}

bool CSimBus::AddLink(const std::string& path) {
    std::lock_guard run(m_runLock);
    if (!m_pty) {
        errno = ENODEV;
        return false;
    }
    // Only a link that leads nowhere (left by a simulator that was killed) is replaced: anything
    // else at the path is someone else's, a running simulator's link above all.
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)) &&
        !std::filesystem::exists(path, ec) && !ec)
        ::unlink(path.c_str());
    if (::symlink(m_pty->SlavePath().c_str(), path.c_str()) != 0) return false;
    m_links.push_back(path);
    return true;
}

void CSimBus::Run(int fd) {
    m_busThread.store(std::this_thread::get_id());
    ::prctl(PR_SET_TIMERSLACK, 1UL);  // wake for answer bytes on time, not up to 50 us late
    auto write = [this, fd](const std::vector<uint8_t>& bytes, uint32_t) { ToProgram(fd, bytes); };
    auto sent = [this](const std::vector<uint8_t>& bytes, uint32_t baud) {
        m_trace.ServoBytes(Clock::now(), baud, bytes);
    };
    auto send = [this, fd](const std::vector<uint8_t>& bytes) { Send(fd, bytes); };
    while (!m_stop.load()) {
        auto now = Clock::now();
        auto due = std::min({m_transmitter.Release(now, write, sent), m_adapter.Release(now, send),
                             m_trace.FlushIdle(now)});
        timespec wait = Until(due);
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::ppoll(fds, 2, due == Clock::time_point::max() ? nullptr : &wait, nullptr) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t drained;
            (void)!::read(m_wakeFd, &drained, sizeof drained);
            continue;  // to stop, or to look at the due times again
        }
        if (fds[0].revents & POLLIN)
            Receive(fd);
        else if (fds[0].revents & (POLLHUP | POLLERR))
            ::poll(&fds[1], 1, kWriteWaitMs);  // no reader on the slave side: idle a moment
    }
    m_busThread.store(std::thread::id());
}

// Byte by byte, each with the line speed set at the moment it is taken off the line. A byte
// corrupted on the wire is corrupted for everyone who hears it: the servos, the echo, the trace.
void CSimBus::Receive(int fd) {
    uint8_t byte;
    while (!m_stop.load() && ::read(fd, &byte, 1) == 1) {
        byte = m_noise.Cross(byte);
        if (m_echo.load()) ToProgram(fd, {byte});
        OnProgramByte(byte, LineSettings::ReadSpeed(fd), Clock::now());
        if (m_holdAfter.load() > 0 && --m_holdAfter == 0) {
            m_holdAfter.store(-1);
            pollfd wake{m_wakeFd, POLLIN, 0};
            ::poll(&wake, 1, static_cast<int>(m_holdMs.load()));  // a Stop ends it
        }
    }
}

void CSimBus::HoldUp(size_t afterBytes, std::chrono::milliseconds time) {
    m_holdMs.store(time.count());
    m_holdAfter.store(static_cast<int64_t>(afterBytes));
}

void CSimBus::OnProgramByte(uint8_t byte, uint32_t baud, Clock::time_point now) {
    const Clock::time_point start = std::max(now, m_lineFree);
    const Clock::time_point end = start + CSimTransmitter::ByteTime(baud);
    m_lineFree = end;
    m_trace.ProgramByte(end, baud, byte);
    std::vector<CSimTransmitter::Answer> answers;
    struct Busy {
        size_t servo;
        bool answered;
        std::chrono::milliseconds time;
    };
    std::vector<Busy> busy;
    {
        std::lock_guard lock(m_servoLock);
        AdvanceServos(now);
        for (size_t i = 0; i < m_servos.size(); ++i) {
            CSimServo& servo = m_servos[i];
            if (!servo.Hears(baud) || start < m_busyUntil[i]) {
                servo.OnNoise();
                continue;
            }
            auto reply = servo.OnByte(byte);
            if (auto time = servo.TakeEepromBusy(); time.count() > 0)
                busy.push_back({i, reply.has_value(), time});
            if (reply) answers.push_back({std::move(reply->bytes), reply->delay});
        }
    }
    // Colliding answers count as ending together, with the last of them.
    const Clock::time_point answersEnd = m_transmitter.Schedule(end, answers, baud, m_noise);
    for (const Busy& b : busy) m_busyUntil[b.servo] = (b.answered ? answersEnd : end) + b.time;
}

void CSimBus::ToProgram(int fd, const std::vector<uint8_t>& bytes) {
    m_adapter.Add(bytes, Clock::now(), [this, fd](const std::vector<uint8_t>& b) { Send(fd, b); });
}

void CSimBus::Send(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The pty took nothing: wait for room, and drop the rest if none comes in time.
        pollfd out{fd, POLLOUT, 0};
        if (::poll(&out, 1, kWriteWaitMs) <= 0) return;
    }
}

void CSimBus::AdvanceServos(Clock::time_point now) {
    // The bus thread takes its time before it gets the lock, so a query may already have stepped
    // the servos further. Such an older time is ignored rather than stepped backwards.
    if (now <= m_steppedTo) return;
    for (CSimServo& servo : m_servos) servo.Advance(now - m_steppedTo);
    m_steppedTo = now;
}

// The pointer may be used only while the lock is held.
CSimServo* CSimBus::Find(uint8_t id) {
    AdvanceServos(Clock::now());
    for (CSimServo& servo : m_servos)
        if (servo.Id() == id) return &servo;
    return nullptr;
}

std::optional<SimTable::Table> CSimBus::Registers(uint8_t id) {
    // The lambda returns by value, so the caller gets a copy made under the lock.
    return WithServo(id, [](CSimServo& servo) { return servo.Table(); });
}

std::optional<std::vector<uint8_t>> CSimBus::KeptImage(uint8_t id) {
    return WithServo(id, [](CSimServo& servo) { return servo.KeptImage(); });
}

std::optional<bool> CSimBus::InBootLoader(uint8_t id) {
    return WithServo(id, [](CSimServo& servo) { return servo.InBootLoader(); });
}

std::optional<bool> CSimBus::LedLit(uint8_t id) {
    return WithServo(id, [](CSimServo& servo) { return servo.LedLit(); });
}

bool CSimBus::SetPosition(uint8_t id, uint16_t position) {
    // The value is true whenever the servo exists, so has_value() alone tells whether the ID was
    // found.
    return WithServo(id, [position](CSimServo& servo) {
               servo.SetPosition(position);
               return true;
           }).has_value();
}

bool CSimBus::SetHand(uint8_t id, std::optional<SimHandPath> path) {
    return WithServo(id, [&path](CSimServo& servo) {
               servo.SetHand(std::move(path));
               return true;
           }).has_value();
}

bool CSimBus::SetAlarm(uint8_t id, uint8_t bits) {
    return WithServo(id, [bits](CSimServo& servo) {
               servo.SetAlarm(bits);
               return true;
           }).has_value();
}

bool CSimBus::SetVolts(uint8_t id, double volts) {
    return WithServo(id, [volts](CSimServo& servo) {
               servo.SetVolts(volts);
               return true;
           }).has_value();
}

bool CSimBus::PowerCycle(uint8_t id) {
    return WithServo(id, [](CSimServo& servo) {
               servo.PowerCycle();
               return true;
           }).has_value();
}
