// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAnswerCollector.h"

#include <algorithm>

#include "ServoPacket.h"

// Gathers a servo's answers on one thread while another waits for them. OnServoByte feeds each
// byte to the assembler, whose handlers, one per LEN, append good packets to m_heard; the
// condition variable then wakes the waiting thread, which tests its condition again. Listen or
// TakeAndListen starts a new window of collecting, while Take copies the current one and leaves it
// open.
CAnswerCollector::CAnswerCollector() {
    for (int len = 2; len <= CReplyAssembler::kMaxLen; ++len)
        m_assembler.SetHandler(static_cast<uint8_t>(len), [this](const CReplyAssembler::Body& body) {
            // With m_lock held (OnServoByte).
            Answer answer{body[0], body[2], {}};
            // LEN counts ERR and the checksum beside the parameters: LEN 4 means two of them,
            // body[3] and body[4].
            answer.parameters.assign(body.begin() + 3, body.begin() + 3 + (body[1] - 2));
            m_heard.answers.push_back(std::move(answer));
            // The two header bytes, ID and LEN come on top of what LEN counts: LEN 2 is a packet
            // of 6 bytes.
            m_packetBytes += body[1] + 4u;
        });
}

void CAnswerCollector::Listen(bool keepPacket) {
    std::lock_guard lock(m_lock);
    if (!keepPacket) m_assembler.Reset();
    m_heard = {};
    m_packetBytes = 0;
}

bool CAnswerCollector::WaitFor(uint8_t id, Clock::time_point deadline, std::optional<size_t> parameters) {
    return WaitFor(
        [&](const Answer& answer) {
            return (id == ServoPacket::kBroadcastId || answer.id == id) &&
                   (!parameters || answer.parameters.size() == *parameters);
        },
        deadline);
}

bool CAnswerCollector::WaitFor(const std::function<bool(const Answer&)>& wanted, Clock::time_point deadline) {
    std::unique_lock lock(m_lock);
    // The condition is tested before sleeping, so an answer already collected returns at once. An
    // interrupt gives false even when a wanted answer is there.
    return m_arrived.wait_until(lock, deadline, [&] {
        return m_interrupted || std::any_of(m_heard.answers.begin(), m_heard.answers.end(), wanted);
    }) && !m_interrupted;
}

void CAnswerCollector::WaitQuiet(std::chrono::microseconds quiet, Clock::time_point deadline) {
    std::unique_lock lock(m_lock);
    while (!m_interrupted) {
        const auto now = Clock::now();
        if (now >= deadline) return;
        if (m_heard.bytes > 0 && now - m_lastByte >= quiet) return;
        // Each new byte moves m_lastByte, so the loop works out the end of the quiet time afresh
        // after every wake.
        m_arrived.wait_until(lock, m_heard.bytes > 0 ? std::min(deadline, m_lastByte + quiet) : deadline);
    }
}

CAnswerCollector::Heard CAnswerCollector::Take() const {
    std::lock_guard lock(m_lock);
    return Collected();
}

CAnswerCollector::Heard CAnswerCollector::TakeAndListen() {
    std::lock_guard lock(m_lock);
    Heard heard = Collected();
    m_heard = {};
    m_packetBytes = 0;
    return heard;
}

CAnswerCollector::Heard CAnswerCollector::Collected() const {
    Heard heard = m_heard;
    // A packet kept open across windows counts here in full, though part of it came earlier: 2
    // bytes heard of a 6-byte packet give 2 - min(2, 6) = 0, where a plain subtraction would wrap
    // around.
    heard.strayBytes =
        heard.bytes - std::min(heard.bytes, m_packetBytes + static_cast<size_t>(m_assembler.OpenBytes()));
    return heard;
}

void CAnswerCollector::Interrupt() {
    {
        std::lock_guard lock(m_lock);
        m_interrupted = true;
    }
    m_arrived.notify_all();
}

void CAnswerCollector::Resume() {
    std::lock_guard lock(m_lock);
    m_interrupted = false;
}

bool CAnswerCollector::Interrupted() const {
    std::lock_guard lock(m_lock);
    return m_interrupted;
}

void CAnswerCollector::SetRawSink(std::function<void(uint8_t)> sink) {
    std::lock_guard lock(m_lock);
    m_rawSink = std::move(sink);
}

void CAnswerCollector::OnServoByte(uint8_t byte) {
    {
        // The sink runs under the lock, so that once SetRawSink has replaced it no call of the
        // old one is still running.
        std::lock_guard lock(m_lock);
        m_lastByte = Clock::now();
        if (m_heard.bytes++ == 0) m_heard.firstByte = m_lastByte;
        // Bytes for the sink still count as heard and wake WaitQuiet, but never become answers.
        if (m_rawSink)
            m_rawSink(byte);
        else
            m_assembler.OnByte(byte);
    }
    m_arrived.notify_all();
}
