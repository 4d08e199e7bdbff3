// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CCtlBus.h"
#include "CServoRequests.h"
#include "CtlOptions.h"
#include "CtlOutput.h"
#include "RegisterTable.h"

// What every command works with: the open bus, the command line and the output, and the reads
// and writes the commands share (CServoRequests, with each problem as an error line and an exit
// code: 2 no answer, 4 the servo reported an error or answered wrongly).
struct CtlContext {
    CtlContext(CCtlBus& bus, const CtlOptions& options, CtlOutput& output);

    CCtlBus& bus;
    const CtlOptions& options;
    CtlOutput& output;
    CServoRequests requests;

    // The answer of id to one packet; an error line and *exit set for a problem.
    std::optional<CCtlBus::Answer> Ask(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                                       size_t replyParameters, int* exit);
    // count bytes from address; none with *exit set. An answer's error bits set *exit to 4, the
    // bytes still count.
    std::optional<std::vector<uint8_t>> ReadBytes(uint8_t id, int address, int count, int* exit);
    // See CServoRequests::WriteRegister; false with *exit set.
    bool WriteRegister(uint8_t id, const RegisterTable::Register& reg, int value, bool returnAll, int* exit);
    // Whether anything answers a ping to id at the port's rate: a servo about to get id as its
    // new ID would share it. An error line and *exit = 1 when it does.
    bool IdTaken(uint8_t id, int* exit);
    // A servo ID 0..253 from the command line.
    static std::optional<uint8_t> ParseId(const std::string& text);
    // Each problem of a request as an error line, its exit code in *exit.
    CServoRequests::Report Reporter(int* exit);
};
