// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A servo's receiver: finds command packets in the bytes it hears.
// FF FF starts a packet (further FF bytes before the ID are skipped), then ID, LEN, instruction,
// LEN - 2 parameters and the checksum. LEN below 2 drops the packet. A packet with a bad checksum
// is still handed on, marked, so that the servo can report it.
class CSimPacketReader {
public:
    struct Command {
        uint8_t id = 0;
        uint8_t instruction = 0;
        std::vector<uint8_t> parameters;
        bool checksumOk = true;
    };

    // The command this byte completes, if any.
    std::optional<Command> OnByte(uint8_t byte);
    // A byte that could not be received (sent at another speed): whatever was open is lost.
    void Break();

private:
    enum class State { kIdle, kHeader, kId, kLen, kBody };
    State m_state = State::kIdle;
    uint8_t m_len = 0;
    std::vector<uint8_t> m_packet;  // ID, LEN, instruction, parameters, checksum
};
