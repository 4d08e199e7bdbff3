// SPDX-License-Identifier: GPL-3.0-or-later
#include "CCtlBus.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "CSimBus.h"

// Ties one port object, a sender and an answer collector together for a command that waits for its
// answers. The collector is attached before the port can open, so no byte arrives without a
// receiver. Open remembers the port's name and Reopen does the actual opening, which lets a later
// rate change find the same port again.
CCtlBus::CCtlBus() {
    m_cmd.SetPaced(false);
    m_cmd.SetReceiver(&m_heard);
}

CCtlBus::~CCtlBus() {
    // The port closes first, which ends its use of the collector and of the simulated device
    // before either goes.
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
    // "COM3" opens port number 3, while "COM" or "COMx" is taken as a path.
    if (m_port.size() > 3 && m_port.compare(0, 3, "COM") == 0 && std::isdigit(static_cast<unsigned char>(*digits))) {
        const auto [past, status] = std::from_chars(digits, end, number);
        // Digits must run to the end and fit an int: "COM3a" is refused rather than opened as 3.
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

void CCtlBus::Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters) {
    m_sender.SendPacket(id, instruction, parameters);
}

void CCtlBus::SendBlock(std::span<const uint8_t> bytes) {
    m_sender.SendBlock(bytes.data(), static_cast<int>(bytes.size()));
}
