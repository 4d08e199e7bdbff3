// SPDX-License-Identifier: GPL-3.0-or-later
#include "CEchoFilter.h"

#include <algorithm>

namespace {

// The protocol's frame, as the serial floor sees it (ServoPacket, a floor above, says the same).
constexpr uint8_t kHeader = 0xFF;
constexpr uint8_t kLastServoId = 253;  // 254 is the broadcast ID, which nobody answers
constexpr uint8_t kBroadcast = 254;
constexpr uint8_t kRead = 2;
constexpr size_t kFrameBytes = 6;  // FF FF ID LEN INSTRUCTION CHECKSUM, without parameters

}  // namespace

bool CEchoFilter::Ambiguous(const uint8_t* bytes, size_t length) {
    if (length < kFrameBytes || bytes[0] != kHeader || bytes[1] != kHeader || bytes[2] > kLastServoId)
        return false;
    const size_t parameters = length - kFrameBytes;
    if (bytes[3] != parameters + 2) return false;
    uint8_t sum = 0;
    for (size_t i = 2; i + 1 < length; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    if (static_cast<uint8_t>(~sum) != bytes[length - 1]) return false;
    // A status packet has the same frame: no parameters meet an answer without data (its error
    // byte where the instruction was), a READ of two bytes an answer with two bytes of data.
    return parameters == 0 || (parameters == 2 && bytes[4] == kRead && bytes[6] == 2);
}

void CEchoFilter::SetAllowance(Clock::duration allowance) {
    std::lock_guard lock(m_lock);
    m_allowance = allowance;
}

void CEchoFilter::Reset() {
    std::lock_guard lock(m_lock);
    m_line = Line::kUnknown;
    m_expected.clear();
    m_lastAwaited = false;
    m_lineFree = {};
    m_pending.clear();
    m_held.clear();
    m_heldCopies = 0;
    m_released.clear();
    m_sentTo.fill(0);
    m_copiesOf.fill(0);
    m_answersFrom.fill(0);
    m_answer.clear();
}

void CEchoFilter::Written(const uint8_t* bytes, size_t length, uint32_t baud) {
    std::lock_guard lock(m_lock);
    m_lastAwaited = false;
    if (m_line == Line::kQuiet || length == 0) return;
    if (m_expected.size() == kMaxExpected) {
        // The reader is far behind. The oldest is forgotten; what began like its echo goes on.
        m_released.insert(m_released.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
        m_expected.pop_front();
    }
    if (length >= kFrameBytes && bytes[0] == kHeader && bytes[1] == kHeader) ++m_sentTo[bytes[2]];
    Expected block;
    block.serial = ++m_written;
    block.bytes.assign(bytes, bytes + length);
    block.ambiguous = Ambiguous(bytes, length);
    if (baud > 0)
        block.byteTime = std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(10'000'000'000LL / baud));
    m_expected.push_back(std::move(block));
    m_lastAwaited = true;
}

bool CEchoFilter::Sent(size_t count, Clock::time_point now) {
    std::lock_guard lock(m_lock);
    if (!m_lastAwaited) return !m_released.empty();
    m_lastAwaited = false;
    if (m_expected.empty() || m_expected.back().serial != m_written) {
        // Its echo came whole before the write returned (or a decision forgot it): nothing to await.
        m_lineFree = std::max(now, m_lineFree);
        return true;
    }
    Expected& last = m_expected.back();
    // Blocks written back to back wait in the driver: each goes on the line after the one before.
    m_lineFree = std::max(now, m_lineFree) + last.byteTime * static_cast<Clock::rep>(count);
    last.deadline = m_lineFree + m_allowance;
    if (count < last.bytes.size()) {
        // Only these bytes can come back; a beginning held so far may not be one any more.
        last.bytes.resize(count);
        last.ambiguous = Ambiguous(last.bytes.data(), count);
        if (count == 0) m_expected.pop_back();
        Settle(now, m_released);
    }
    return true;
}

void CEchoFilter::Filter(const uint8_t* bytes, size_t length, Clock::time_point now,
                         std::vector<uint8_t>& out) {
    std::lock_guard lock(m_lock);
    out.insert(out.end(), m_released.begin(), m_released.end());
    m_released.clear();
    if (m_line == Line::kQuiet) {
        out.insert(out.end(), bytes, bytes + length);
        return;
    }
    for (size_t i = 0; i < length; ++i) OnByte(bytes[i], now, out);
}

void CEchoFilter::OnByte(uint8_t byte, Clock::time_point now, std::vector<uint8_t>& out) {
    if (m_pending.empty() && (m_line == Line::kQuiet || m_expected.empty())) {
        PassOn(byte, out);
        return;
    }
    m_pending.push_back(byte);
    Settle(now, out);
}

// Keeps m_pending a beginning of the oldest block awaited: leading bytes that cannot be one are
// handed on, one at a time, and the rest tried again (a stray FF before an echo's FF FF).
void CEchoFilter::Settle(Clock::time_point now, std::vector<uint8_t>& out) {
    while (!m_pending.empty()) {
        if (m_line == Line::kQuiet || m_expected.empty()) {
            const std::vector<uint8_t> pending = std::move(m_pending);
            m_pending.clear();
            PassOn(pending, out);
            return;
        }
        const Expected& oldest = m_expected.front();
        if (m_pending.size() <= oldest.bytes.size() &&
            std::equal(m_pending.begin(), m_pending.end(), oldest.bytes.begin())) {
            if (m_pending.size() == oldest.bytes.size()) return WholeCopy(out);
            const auto rest = static_cast<Clock::rep>(oldest.bytes.size() - m_pending.size());
            m_stall = now + oldest.byteTime * rest + m_allowance;
            return;
        }
        if (oldest.copied) {
            // Its one copy stays one: what follows is no second copy. Try the next block.
            m_expected.pop_front();
            continue;
        }
        if (m_line == Line::kEchoes) {
            // An echo lost on the way (noise): the bytes may be a later block's echo. They are held
            // while they begin one; once one has come whole, the blocks before it had theirs lost.
            const auto end = m_expected.begin() + std::min<ptrdiff_t>(kLookAhead, std::ssize(m_expected));
            const auto later = std::find_if(m_expected.begin() + 1, end, [&](const Expected& block) {
                return m_pending.size() <= block.bytes.size() &&
                       std::equal(m_pending.begin(), m_pending.end(), block.bytes.begin());
            });
            if (later != end) {
                if (m_pending.size() == later->bytes.size()) {
                    m_expected.erase(m_expected.begin(), later);
                    continue;
                }
                const auto rest = static_cast<Clock::rep>(later->bytes.size() - m_pending.size());
                m_stall = now + later->byteTime * rest + m_allowance;
                return;
            }
        }
        const uint8_t first = m_pending.front();
        m_pending.erase(m_pending.begin());
        PassOn(first, out);
    }
}

void CEchoFilter::PassOn(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
    for (uint8_t byte : bytes) PassOn(byte, out);
}

// A servo's answer (FF FF ID LEN ERR ... checksum) among the bytes that were no copy: more answers
// from one servo than copies of the blocks to it mean that the line does not echo.
void CEchoFilter::PassOn(uint8_t byte, std::vector<uint8_t>& out) {
    out.push_back(byte);
    if (m_line != Line::kUnknown) return;
    m_answer.push_back(byte);
    if (m_answer.size() <= 2) {
        if (byte != kHeader) m_answer.clear();
        return;
    }
    if (m_answer.size() == 3 && byte == kHeader) {  // FF FF FF: the header starts one later
        m_answer.erase(m_answer.begin());
        return;
    }
    if (m_answer.size() < 4 || m_answer.size() < static_cast<size_t>(m_answer[3]) + 4) return;
    const std::vector<uint8_t> answer = std::move(m_answer);
    m_answer.clear();
    uint8_t sum = 0;
    for (size_t i = 2; i + 1 < answer.size(); ++i) sum = static_cast<uint8_t>(sum + answer[i]);
    const uint8_t id = answer[2];
    if (answer[3] < 2 || static_cast<uint8_t>(~sum) != answer.back() || id > kLastServoId) return;
    if (m_sentTo[id] == 0 && m_sentTo[kBroadcast] == 0) return;  // not this session's
    if (++m_answersFrom[id] > m_copiesOf[id] + m_copiesOf[kBroadcast]) DecideQuiet(out);
}

// m_pending is a whole copy of the oldest block awaited.
void CEchoFilter::WholeCopy(std::vector<uint8_t>& out) {
    Expected& oldest = m_expected.front();
    if (oldest.bytes.size() >= kFrameBytes && oldest.bytes[0] == kHeader && oldest.bytes[1] == kHeader)
        ++m_copiesOf[oldest.bytes[2]];
    if (m_line == Line::kEchoes) {
        m_pending.clear();
        m_expected.pop_front();
        return;
    }
    if (!oldest.ambiguous) {  // no answer looks like this: its echo
        m_pending.clear();
        m_expected.pop_front();
        DecideEchoes();
        return;
    }
    if (!oldest.copied) {
        oldest.copied = true;
        return Hold();
    }
    if (m_expected.size() > 1 && m_expected[1].bytes == oldest.bytes) {
        // The same block went out again (a request repeated): on a quiet line this is the answer
        // to that one, so it counts as its first copy and decides nothing.
        m_expected.pop_front();
        m_expected.front().copied = true;
        return Hold();
    }
    // The echo, then an answer with the same bytes: the answer goes on.
    DecideEchoes();
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

void CEchoFilter::Hold() {
    m_held.insert(m_held.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    if (++m_heldCopies > kMaxHeld) DecideEchoes();
}

// The copies held were echoes; a block whose one copy came has had its echo.
void CEchoFilter::DecideEchoes() {
    m_line = Line::kEchoes;
    m_held.clear();
    m_heldCopies = 0;
    if (!m_expected.empty() && m_expected.front().copied) m_expected.pop_front();
}

// The copies held were answers: they go on first, in order, then a beginning still held.
void CEchoFilter::DecideQuiet(std::vector<uint8_t>& out) {
    m_line = Line::kQuiet;
    out.insert(out.end(), m_held.begin(), m_held.end());
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_held.clear();
    m_heldCopies = 0;
    m_pending.clear();
    m_expected.clear();
    m_lastAwaited = false;
}

// The oldest block none of whose copies has come (only the oldest can have one).
const CEchoFilter::Expected* CEchoFilter::FirstAwaited() const {
    if (m_expected.empty()) return nullptr;
    if (!m_expected.front().copied) return &m_expected.front();
    return m_expected.size() > 1 ? &m_expected[1] : nullptr;
}

std::optional<CEchoFilter::Clock::time_point> CEchoFilter::Deadline() const {
    std::lock_guard lock(m_lock);
    if (!m_released.empty()) return Clock::time_point{};
    if (m_line == Line::kQuiet) return std::nullopt;
    if (!m_pending.empty()) return m_stall;
    if (m_line == Line::kEchoes) return std::nullopt;  // an echo is awaited however late
    const Expected* first = FirstAwaited();
    return first ? first->deadline : std::nullopt;
}

void CEchoFilter::NothingRead(Clock::time_point at, std::vector<uint8_t>& out) {
    std::lock_guard lock(m_lock);
    out.insert(out.end(), m_released.begin(), m_released.end());
    m_released.clear();
    if (m_line == Line::kQuiet) return;
    if (!m_pending.empty()) {
        if (at < m_stall) return;
        // A beginning that went no further is no echo: an echo comes whole, at the line's rate.
        const std::vector<uint8_t> pending = std::move(m_pending);
        m_pending.clear();
        if (!m_expected.empty() && m_expected.front().copied) m_expected.pop_front();
        PassOn(pending, out);
        if (m_line == Line::kQuiet) return;
    }
    if (m_line != Line::kUnknown) return;
    const Expected* first = FirstAwaited();
    if (first && first->deadline && *first->deadline <= at) DecideQuiet(out);
}

CEchoFilter::Line CEchoFilter::State() const {
    std::lock_guard lock(m_lock);
    return m_line;
}

bool CEchoFilter::Awaiting() const {
    std::lock_guard lock(m_lock);
    return m_line == Line::kEchoes && !m_expected.empty();
}
