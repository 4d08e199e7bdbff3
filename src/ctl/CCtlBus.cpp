// SPDX-License-Identifier: GPL-3.0-or-later
#include "CCtlBus.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include "CSimBus.h"
#include "ServoPacket.h"

CCtlBus::CCtlBus() {
    for (int len = 2; len <= CReplyAssembler::kMaxLen; ++len)
        m_assembler.SetHandler(static_cast<uint8_t>(len), [this](const CReplyAssembler::Body& body) {
            // On the reader thread, with m_lock held (OnServoByte).
            Answer answer{body[0], body[2], {}};
            answer.parameters.assign(body.begin() + 3, body.begin() + 3 + (body[1] - 2));
            m_heard.answers.push_back(std::move(answer));
            m_packetBytes += body[1] + 4u;
        });
    m_cmd.SetPaced(false);
    m_cmd.SetReceiver(this);
}

CCtlBus::~CCtlBus() {
    m_cmd.Close();
    m_cmd.SetReceiver(nullptr);
    if (m_sim) m_sim->Stop();
}

bool CCtlBus::Simulate(std::vector<SimServoConfig> servos, std::string* error) {
    m_sim = std::make_unique<CSimBus>(std::move(servos));
    if (m_sim->Start()) return true;
    *error = "simulation: " + m_sim->Error();
    return false;
}

bool CCtlBus::Open(const std::string& port, uint32_t rate, std::string* error) {
    m_port = port.empty() && m_sim ? m_sim->SlavePath() : port;
    return Reopen(rate, error);
}

bool CCtlBus::Reopen(uint32_t rate, std::string* error) {
    m_cmd.Close();
    m_cmd.SetBaudRate(rate);
    int opened = 0;
    int number = 0;
    const char* digits = m_port.c_str() + 3;
    const char* end = m_port.c_str() + m_port.size();
    if (m_port.size() > 3 && m_port.compare(0, 3, "COM") == 0 && std::isdigit(static_cast<unsigned char>(*digits))) {
        const auto [past, status] = std::from_chars(digits, end, number);
        if (past != end || status != std::errc()) {
            *error = m_port + ": no such port number";
            return false;
        }
        opened = m_cmd.Open(number);
    } else {
        opened = m_cmd.OpenPath(m_port);
    }
    if (opened) return true;
    *error = m_cmd.LastError();
    if (error->empty()) *error = m_port + ": cannot open";
    return false;
}

void CCtlBus::Listen(bool keepPacket) {
    std::lock_guard lock(m_lock);
    if (!keepPacket) m_assembler.Reset();
    m_heard = {};
    m_packetBytes = 0;
}

void CCtlBus::Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters) {
    m_sender.SendPacket(id, instruction, parameters);
}

void CCtlBus::SendBlock(std::span<const uint8_t> bytes) {
    m_sender.SendBlock(bytes.data(), static_cast<int>(bytes.size()));
}

bool CCtlBus::WaitFor(uint8_t id, Clock::time_point deadline) {
    std::unique_lock lock(m_lock);
    return m_arrived.wait_until(lock, deadline, [&] {
        return std::any_of(m_heard.answers.begin(), m_heard.answers.end(), [&](const Answer& answer) {
            return id == ServoPacket::kBroadcastId || answer.id == id;
        });
    });
}

void CCtlBus::WaitQuiet(std::chrono::microseconds quiet, Clock::time_point deadline) {
    std::unique_lock lock(m_lock);
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline) return;
        if (m_heard.bytes > 0 && now - m_lastByte >= quiet) return;
        m_arrived.wait_until(lock, m_heard.bytes > 0 ? std::min(deadline, m_lastByte + quiet) : deadline);
    }
}

CCtlBus::Heard CCtlBus::Take() {
    std::lock_guard lock(m_lock);
    Heard heard = m_heard;
    const size_t open = m_assembler.InPacket() ? static_cast<size_t>(m_assembler.ByteCount()) : 0;
    heard.strayBytes = heard.bytes - std::min(heard.bytes, m_packetBytes + open);
    return heard;
}

std::optional<CCtlBus::Answer> CCtlBus::Request(uint8_t id, uint8_t instruction,
                                                std::span<const uint8_t> parameters,
                                                std::chrono::microseconds wait) {
    Listen();
    Send(id, instruction, parameters);
    // The wait starts once the packet is on its way (the writer starts a while after an open).
    m_cmd.WaitUntilTaken(std::chrono::seconds(1));
    if (!WaitFor(id, Clock::now() + wait)) return std::nullopt;
    std::lock_guard lock(m_lock);
    for (const Answer& answer : m_heard.answers)
        if (id == ServoPacket::kBroadcastId || answer.id == id) return answer;
    return std::nullopt;
}

void CCtlBus::SetRawSink(std::function<void(uint8_t)> sink) {
    std::lock_guard lock(m_lock);
    m_rawSink = std::move(sink);
}

void CCtlBus::OnServoByte(uint8_t byte) {
    {
        // The sink runs under the lock, so that once SetRawSink has replaced it no call of the
        // old one is still running.
        std::lock_guard lock(m_lock);
        ++m_heard.bytes;
        m_lastByte = Clock::now();
        if (m_rawSink)
            m_rawSink(byte);
        else
            m_assembler.OnByte(byte);
    }
    m_arrived.notify_all();
}
