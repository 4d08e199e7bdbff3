// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CCtlBus.h"
#include "CRegisterWriter.h"
#include "CServoRequests.h"
#include "CtlInputs.h"
#include "CtlOptions.h"
#include "CtlOutput.h"
#include "RegisterTable.h"

// What every command works with: the open bus, the command line and the output, and the reads
// and writes the commands share (CServoRequests and CRegisterWriter, with each problem as an
// error line and an exit code: 2 no answer, 4 the servo reported an error or answered wrongly).
struct CtlContext {
    CtlContext(CCtlBus& bus, const CtlOptions& options, CtlOutput& output, CtlInputs& inputs);

    CCtlBus& bus;
    const CtlOptions& options;
    CtlOutput& output;
    CtlInputs& inputs;
    CServoRequests requests;

    // The answer of id to one packet; an error line and *exit set for a problem.
    std::optional<CCtlBus::Answer> Ask(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                                       size_t replyParameters, int* exit);
    // count bytes from address; none with *exit set. An answer's error bits set *exit to 4, the
    // bytes still count.
    std::optional<std::vector<uint8_t>> ReadBytes(uint8_t id, int address, int count, int* exit);
    // Register writes on this bus; the port follows the servo to a new rate.
    CRegisterWriter Writer();
    // The exit code of writes that ended so.
    static int ExitFor(CRegisterWriter::Outcome::Result result);
    // A servo ID 0..253 from the command line.
    static std::optional<uint8_t> ParseId(const std::string& text);
    // Each problem of a request as an error line, its exit code in *exit; a servo's alarm bits
    // too (exit 4): what the servo reports is the answer to a read.
    CServoRequests::Report Reporter(int* exit);
    // While writing: a servo's alarm bits are its condition, a note that changes no exit code.
    // Other problems as Reporter's.
    CServoRequests::Report WriteReporter(int* exit);
};
