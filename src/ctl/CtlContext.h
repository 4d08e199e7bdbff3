// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CCtlBus.h"
#include "CtlOptions.h"
#include "CtlOutput.h"
#include "RegisterTable.h"

// What every command works with: the open bus, the command line and the output, and the reads
// and writes the commands share.
struct CtlContext {
    CCtlBus& bus;
    const CtlOptions& options;
    CtlOutput& output;

    // The wait for one answer: --timeout, else its window on the line (ControlTable::AnswerWindow)
    // with a generous margin.
    std::chrono::microseconds Wait(size_t requestBytes, size_t replyBytes) const;

    // The answer of id to one packet; an error line and *exit = 2 when none came.
    std::optional<CCtlBus::Answer> Ask(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                                       size_t replyParameters, int* exit);
    // count bytes from address, in as many READs as the answers' size needs; none with *exit set
    // (2 no answer). An answer's error bits are reported on standard error and set *exit to 4,
    // the bytes still count.
    std::optional<std::vector<uint8_t>> ReadBytes(uint8_t id, int address, int count, int* exit);
    // Writes value to reg (1 or 2 bytes, low first), waiting for the status packet when the
    // servo sends one for writes (returnAll; never for a lowered return level); false with *exit
    // set.
    bool WriteRegister(uint8_t id, const RegisterTable::Register& reg, int value, bool returnAll, int* exit);
    // Whether anything answers a ping to id at the port's rate: a servo about to get id as its
    // new ID would share it. An error line and *exit = 1 when it does.
    bool IdTaken(uint8_t id, int* exit);
    // A register value from the command line: a number, a signed speed for sign-magnitude
    // registers, a line speed for baud_rate; then checked against the table. None with the
    // reason in *why.
    static std::optional<int> ParseValue(const RegisterTable::Register& reg, const std::string& text, std::string* why);
    // A servo ID 0..253 from the command line.
    static std::optional<uint8_t> ParseId(const std::string& text);
};
